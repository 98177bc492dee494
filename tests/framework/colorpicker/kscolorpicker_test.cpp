// The colour value's conversions and the colour picker driven through its
// boxes and its picture, without a person.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "kscolordialog.h"
#include "kscolorutils.h"
#include "ufrmcolordialog.h"

namespace {

struct ColorCase
{
    int R, G, B;
    double H, S, L;
    int HsvH;
    float HsvS, HsvV;
    int HslBH, HslBS, HslBL;
    TColor Color;
    const char* Hex;
};

TEST(TksColor, SetRGBComputesEveryForm)
{
    const ColorCase cases[] = {
        // pure red: halves round to even, so L 0.5 gives the byte 128
        {255, 0, 0, 0.0, 1.0, 0.5, 0, 100, 100, 0, 255, 128, 0x0000FF, "FF0000"},
        // pure blue: the hue is 4/6 of a turn, 239 on the 0..359 scale
        {0, 0, 255, 4.0 / 6, 1.0, 0.5, 239, 100, 100, 170, 255, 128, 0xFF0000, "0000FF"},
        // a light colour takes the other saturation formula
        {255, 128, 128, 0.0, 1.0, 383.0 / 510, 0, float(127.0 / 255 * 100), 100, 0, 255, 192, 0x8080FF, "FF8080"},
        // green ties broken before blue; hue in the second sextant
        {0, 255, 255, 0.5, 1.0, 0.5, 180, 100, 100, 128, 255, 128, 0xFFFF00, "00FFFF"},
        // a negative raw hue wraps to the end of the turn
        {255, 0, 128, 1 - 128.0 / 255 / 6, 1.0, 0.5, 329, 100, 100, 234, 255, 128, 0x8000FF, "FF0080"},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.Hex);
        TksColor k;
        k.SetRGB(c.R, c.G, c.B);
        EXPECT_EQ(k.RGB.R, c.R);
        EXPECT_EQ(k.RGB.G, c.G);
        EXPECT_EQ(k.RGB.B, c.B);
        EXPECT_NEAR(k.HSL.H, c.H, 1e-9);
        EXPECT_NEAR(k.HSL.S, c.S, 1e-9);
        EXPECT_NEAR(k.HSL.L, c.L, 1e-9);
        EXPECT_EQ(k.HSV.H, c.HsvH);
        EXPECT_NEAR(k.HSV.S, c.HsvS, 1e-4);
        EXPECT_NEAR(k.HSV.V, c.HsvV, 1e-4);
        EXPECT_EQ(k.HSLBytes.H, c.HslBH);
        EXPECT_EQ(k.HSLBytes.S, c.HslBS);
        EXPECT_EQ(k.HSLBytes.L, c.HslBL);
        EXPECT_EQ(k.Color, c.Color);
        EXPECT_EQ(k.Hex, QLatin1String(c.Hex));
    }
}

TEST(TksColor, GreyKeepsThePreviousHue)
{
    TksColor k;
    k.SetRGB(0, 0, 0);
    EXPECT_EQ(k.HSV.H, 0); // a new value starts without hue
    k.SetRGB(0, 0, 255);
    k.SetRGB(128, 128, 128);
    EXPECT_EQ(k.HSV.H, 239);
    EXPECT_EQ(k.HSV.S, 0);
    EXPECT_NEAR(k.HSV.V, 128 * 100.0 / 255, 1e-4);
    EXPECT_EQ(k.HSL.H, 0);
    EXPECT_EQ(k.HSL.S, 0);
}

TEST(TksColor, SetColorAndSetRGBRoundTrip)
{
    for (TColor value : {TColor(0x000000), TColor(0xFFFFFF), TColor(0x123456), TColor(0x80FF01)}) {
        TksColor a;
        a.SetColor(value);
        TksColor b;
        b.SetRGB(a.RGB.R, a.RGB.G, a.RGB.B);
        EXPECT_EQ(b.Color, value);
        EXPECT_EQ(b.Hex, a.Hex);
        EXPECT_EQ(HexToColor(a.Hex), value);
        EXPECT_EQ(ColorToHex(value), a.Hex);
    }
    // Assign copies every form, including the kept hue.
    TksColor src;
    src.SetRGB(0, 0, 255);
    src.SetRGB(9, 9, 9);
    TksColor dst;
    dst.Assign(src);
    EXPECT_EQ(dst.HSV.H, 239);
    EXPECT_EQ(dst.Color, src.Color);
    EXPECT_EQ(dst.Hex, QStringLiteral("090909"));
}

class ColorDialogForm : public ::testing::Test
{
protected:
    TksColorDialogForm form;
    QSpinBox* red = form.findChild<QSpinBox*>(QStringLiteral("edtRed"));
    QSpinBox* green = form.findChild<QSpinBox*>(QStringLiteral("edtGreen"));
    QSpinBox* blue = form.findChild<QSpinBox*>(QStringLiteral("edtBlue"));
    QLineEdit* web = form.findChild<QLineEdit*>(QStringLiteral("edtWebColor"));
    QWidget* picture = form.findChild<QWidget*>(QStringLiteral("imgPicker"));

    void SetUp() override
    {
        ASSERT_TRUE(red && green && blue && web && picture);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QRgb PixelAt(int X, int Y) const { return form.Picture().pixel(X, Y); }
};

TEST_F(ColorDialogForm, StartsBlackWithRedChannel)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kestrova Color Dialog"));
    EXPECT_EQ(form.DialogColor().Color, 0);
    EXPECT_EQ(form.Channel(), TksColorDialogForm::TksColorChannel::Red);
    EXPECT_EQ(web->text(), QStringLiteral("000000"));
    EXPECT_EQ(red->value(), 0);
}

TEST_F(ColorDialogForm, NumberBoxesSetTheColourAndTheWebBox)
{
    red->setValue(18);
    green->setValue(52);
    blue->setValue(86);
    EXPECT_EQ(form.DialogColor().Color, 0x563412);
    EXPECT_EQ(web->text(), QStringLiteral("123456"));
    // A number beyond the range is replaced by the bound, silently.
    blue->selectAll();
    QTest::keyClicks(blue, QStringLiteral("999"));
    EXPECT_EQ(blue->value(), 255);
    EXPECT_EQ(web->text(), QStringLiteral("1234FF"));
    // The field shows, for the red channel, the current red with green
    // falling downwards and blue rising to the right.
    EXPECT_EQ(PixelAt(TksColorDialogForm::X0 + 10, TksColorDialogForm::Y0 + 5), qRgb(18, 250, 10));
    EXPECT_EQ(PixelAt(TksColorDialogForm::X1 + 3, TksColorDialogForm::Y0), qRgb(255, 52, 255));
}

TEST_F(ColorDialogForm, EachChannelDrawsItsFieldBarAndMarkers)
{
    using F = TksColorDialogForm;
    using C = F::TksColorChannel;
    TksColor color;
    color.SetRGB(10, 20, 30);
    form.SetDialogColor(color);
    const int x = 5, y = 7;
    struct Case
    {
        const char* Radio;
        C Channel;
        QRgb Field, Bar;
        QPoint Marker;
        int BarY;
    } cases[] = {
        {"rbGreen", C::Green, qRgb(255 - y, 20, x), qRgb(10, 255 - y, 30), {F::X0 + 30, F::Y0 + 255 - 10}, F::Y0 + 255 - 20},
        {"rbBlue", C::Blue, qRgb(x, 255 - y, 30), qRgb(10, 20, 255 - y), {F::X0 + 10, F::Y0 + 255 - 20}, F::Y0 + 255 - 30},
        {"rbRed", C::Red, qRgb(10, 255 - y, x), qRgb(255 - y, 20, 30), {F::X0 + 30, F::Y0 + 255 - 20}, F::Y0 + 255 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Radio);
        form.findChild<QRadioButton*>(QLatin1String(c.Radio))->setChecked(true);
        EXPECT_EQ(form.Channel(), c.Channel);
        EXPECT_EQ(PixelAt(F::X0 + x, F::Y0 + y), c.Field);
        EXPECT_EQ(PixelAt(F::X1 + F::BarWidth - 1, F::Y0 + y), c.Bar);
        EXPECT_EQ(form.FieldMarker(), c.Marker);
        EXPECT_EQ(form.BarMarkerY(), c.BarY);
    }
    // The frames around the field: grey then black outside it, to the top left.
    EXPECT_EQ(PixelAt(F::X0 - 2, F::Y0 + 100), qRgb(128, 128, 128));
    EXPECT_EQ(PixelAt(F::X0 - 1, F::Y0 + 100), qRgb(0, 0, 0));
}

TEST_F(ColorDialogForm, WebBoxTakesLowerCaseDigitsAndRestoresBadInput)
{
    web->setFocus();
    web->selectAll();
    QTest::keyClicks(web, QStringLiteral("00ff00"));
    EXPECT_EQ(web->text(), QStringLiteral("00FF00"));
    EXPECT_EQ(red->value(), 0);
    EXPECT_EQ(green->value(), 255);
    EXPECT_EQ(blue->value(), 0);
    EXPECT_EQ(form.DialogColor().Color, 0x00FF00);

    // Characters that are no hex digits are refused; an incomplete colour is
    // replaced by the current one when the box is left.
    web->selectAll();
    QTest::keyClicks(web, QStringLiteral("zz12"));
    EXPECT_EQ(web->text(), QStringLiteral("12"));
    EXPECT_EQ(form.DialogColor().Color, 0x00FF00);
    QTest::keyClick(web, Qt::Key_Return);
    EXPECT_EQ(web->text(), QStringLiteral("00FF00"));
}

TEST_F(ColorDialogForm, DraggingBeyondTheEdgesClampsTheChannels)
{
    using F = TksColorDialogForm;
    // Blue channel: the field maps x to red and y to green.
    form.findChild<QRadioButton*>(QStringLiteral("rbBlue"))->setChecked(true);
    ASSERT_EQ(form.Channel(), F::TksColorChannel::Blue);
    blue->setValue(77);
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(F::X0 + 100, F::Y0 + 55));
    EXPECT_TRUE(form.IsDragging());
    EXPECT_EQ(form.DialogColor().RGB.R, 100);
    EXPECT_EQ(form.DialogColor().RGB.G, 200);
    QMouseEvent move(QEvent::MouseMove, QPointF(F::X0 + 400, -30), picture->mapToGlobal(QPointF(F::X0 + 400, -30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    EXPECT_EQ(form.DialogColor().RGB.R, 255);
    EXPECT_EQ(form.DialogColor().RGB.G, 255);
    EXPECT_EQ(form.DialogColor().RGB.B, 77);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-20, F::Y0 + 400));
    EXPECT_FALSE(form.IsDragging());
    EXPECT_EQ(form.DialogColor().RGB.R, 0);
    EXPECT_EQ(form.DialogColor().RGB.G, 0);
    EXPECT_EQ(red->value(), 0);
    EXPECT_EQ(web->text(), QStringLiteral("00004D"));

    // The bar sets the chosen channel only.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(F::X1 + 5, F::Y0 + 255 - 30));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(F::X1 + 5, F::Y0 + 255 - 30));
    EXPECT_EQ(form.DialogColor().Color, 0x1E0000);
    // A press outside both areas changes nothing.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(form.IsDragging());
    EXPECT_EQ(form.DialogColor().Color, 0x1E0000);
}

// The window goes while the web box has the focus and part of a colour: the box, losing
// the focus as the window hides, says its editing is finished, and the form, whose own
// members are gone by then, does not answer (it would put the whole colour back).
TEST(TksColorDialogFormEnd, ClosingWithTheWebBoxBeingEditedLeavesTheBoxAlone)
{
    auto* form = new TksColorDialogForm;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* web = form->findChild<QLineEdit*>(QStringLiteral("edtWebColor"));
    web->setFocus();
    web->selectAll();
    QTest::keyClicks(web, QStringLiteral("12"));
    ASSERT_TRUE(web->hasFocus());
    ASSERT_EQ(web->text(), QStringLiteral("12"));
    QStringList written;
    QObject::connect(web, &QLineEdit::textChanged, [&written](const QString& Text) { written << Text; });
    delete form;
    EXPECT_EQ(written, QStringList());
}

// Finds the visible picker once the modal loop runs and presses a button.
void PressWhenShown(const char* ButtonName, std::function<void(TksColorDialogForm*)> Before = {})
{
    QTimer::singleShot(0, [=] {
        auto* form = qobject_cast<TksColorDialogForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        if (Before)
            Before(form);
        form->findChild<QPushButton*>(QLatin1String(ButtonName))->click();
    });
}

TEST(TksColorDialog, ExecuteReturnsTheChosenColourOnlyOnOK)
{
    TksColorDialog dlg;
    EXPECT_EQ(dlg.Color, 0xFFFFFF);
    dlg.Color = 0x336699;

    TColor presetSeen = -1;
    PressWhenShown("btnCancel", [&](TksColorDialogForm* f) {
        presetSeen = f->DialogColor().Color;
        f->findChild<QSpinBox*>(QStringLiteral("edtRed"))->setValue(1);
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(presetSeen, 0x336699);
    EXPECT_EQ(dlg.Color, 0x336699);

    PressWhenShown("btnOK", [](TksColorDialogForm* f) {
        f->findChild<QLineEdit*>(QStringLiteral("edtWebColor"))->setText(QStringLiteral("ABCDEF"));
        f->findChild<QSpinBox*>(QStringLiteral("edtGreen"))->setValue(0);
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.Color, 0xEF00AB);
}

} // namespace
