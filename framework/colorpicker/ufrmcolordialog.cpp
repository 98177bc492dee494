/*
 * Builds the colour picker window around one TksColor, FDialogColor, which is the only colour
 * state: dragging in the picture, the three number boxes and the web box each change it and then
 * bring the other views up to date. FChannel picks the RGB channel the bar sets, and the 256 by
 * 256 field spans the other two. FPicture holds frames drawn by SetupPicture and gradients
 * rewritten by Redraw, and TksColorPicture paints it with markers on top. While FBoxesDetached is
 * set, the boxes' change signals are ignored, so writing a box from code does not feed back into
 * the colour.
 */
#include "ufrmcolordialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One pixel per channel value, 0..255.
constexpr int FieldSize = 256;
// The swatch's frame fits its widget exactly: 2 + 81 + 2 = 85 wide and 4 + 61 + 2 = 67 high, the
// last 2 being the frame's width on the right and bottom.
constexpr int SwatchPictureWidth = 85;
constexpr int SwatchPictureHeight = 67;
constexpr int SwatchLeft = 2;
constexpr int SwatchTop = 4;
constexpr int SwatchWidth = 81;
constexpr int SwatchHeight = 61;

// The button colour of the default palette, used as the background around the frames.
QColor ButtonFace()
{
    return QPalette().color(QPalette::Button);
}

// TColor holds red in its low byte, so 0x0000FF becomes pure red.
QColor ToQColor(TColor Value)
{
    const auto v = static_cast<quint32>(Value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Sunken two-pixel frame around the area [Left..Right] x [Top..Bottom]: four
// filled rectangles, each covering [x1, x2) x [y1, y2).
void DrawFrame(QPainter& P, int Left, int Top, int Right, int Bottom)
{
    // QRect takes inclusive corners, so the exclusive ends are moved in by one.
    auto fill = [&P](int x1, int y1, int x2, int y2, const QColor& c) {
        P.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), c);
    };
    // Each later, smaller rectangle covers most of the one before: grey outside black ends up on
    // the top and left, white outside black on the right and bottom. The framed area itself is
    // painted over by the caller.
    fill(Left - 2, Top - 2, Right + 3, Bottom + 3, Qt::white);
    fill(Left - 2, Top - 2, Right + 2, Bottom + 2, QColor(128, 128, 128));
    fill(Left - 1, Top - 1, Right + 3, Bottom + 3, Qt::white);
    fill(Left - 1, Top - 1, Right + 2, Bottom + 2, Qt::black);
}

// A number box that never refuses a number: one beyond 0..255 is replaced by
// the nearest bound.
class TksByteSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Typing 300 becomes 255 and -5 becomes 0 at once instead of being refused; text that is not a
    // whole number, or a number in range, goes to the normal check.
    QValidator::State validate(QString& Input, int& Pos) const override
    {
        bool ok = false;
        const qlonglong v = Input.trimmed().toLongLong(&ok);
        if (ok && (v < minimum() || v > maximum())) {
            Input = QString::number(std::clamp<qlonglong>(v, minimum(), maximum()));
            Pos = int(Input.size());
            return QValidator::Acceptable;
        }
        return QSpinBox::validate(Input, Pos);
    }
};

} // namespace

// The picture at the top: colour field, channel bar and their markers.
class TksColorPicture : public QWidget
{
public:
    // The widget has the picture's size and paintEvent draws the whole image, so no background
    // needs painting first.
    explicit TksColorPicture(TksColorDialogForm* Form)
        : QWidget(Form), FForm(Form)
    {
        setObjectName(QStringLiteral("imgPicker"));
        setFixedSize(TksColorDialogForm::PictureWidth, TksColorDialogForm::PictureHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, FForm->Picture());
        // Markers are inverted against the picture so they stay visible on
        // any colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        // A circle of radius 5 around the current colour's point in the field.
        p.drawEllipse(FForm->FieldMarker(), 5, 5);
        const int y = FForm->BarMarkerY();
        // Two arrowheads point at the bar row from just outside its frame, whose outer edges lie
        // at X1 - 2 and X1 + BarWidth + 1; the tips are at X1 - 3 and X1 + 22.
        const int x1 = TksColorDialogForm::X1;
        const QPoint left[] = {{x1 - 3, y}, {x1 - 8, y - 5}, {x1 - 8, y + 5}, {x1 - 3, y}};
        const QPoint right[] = {{x1 + 22, y}, {x1 + 27, y - 5}, {x1 + 27, y + 5}, {x1 + 22, y}};
        p.drawPolyline(left, 4);
        p.drawPolyline(right, 4);
    }
    // Only the left button starts or ends a drag; moves are always passed on, and ApplyMouse
    // ignores them when no drag is on.
    void mousePressEvent(QMouseEvent* E) override
    {
        if (E->button() == Qt::LeftButton)
            FForm->MousePressed(E->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* E) override { FForm->MouseMoved(E->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* E) override
    {
        if (E->button() == Qt::LeftButton)
            FForm->MouseReleased(E->position().toPoint());
    }

private:
    TksColorDialogForm* FForm;
};

// The "Selected color" swatch.
class TksColorSwatch : public QWidget
{
public:
    explicit TksColorSwatch(QWidget* Parent) : QWidget(Parent)
    {
        setObjectName(QStringLiteral("imgSelected"));
        setFixedSize(SwatchPictureWidth, SwatchPictureHeight);
    }
    // Stores the colour and schedules a repaint.
    void SetColor(TColor Value)
    {
        FColor = Value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ButtonFace());
        // The frame lines sit outside the swatch area but inside the widget's 85 by 67 pixels.
        DrawFrame(p, SwatchLeft, SwatchTop, SwatchLeft + SwatchWidth - 1, SwatchTop + SwatchHeight - 1);
        p.fillRect(SwatchLeft, SwatchTop, SwatchWidth, SwatchHeight, ToQColor(FColor));
    }

private:
    TColor FColor = 0;
};

// Builds the widgets, wires their signals and then draws the picture; the colour starts as black
// until SetDialogColor replaces it.
TksColorDialogForm::TksColorDialogForm(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("TksColorDialogForm"));
    setWindowTitle(QStringLiteral("Kestrova Color Dialog"));
    setFixedSize(PictureWidth, 462);

    // Goes through SetRGB so every derived field is computed from the start colour.
    FDialogColor.SetRGB(0, 0, 0);

    // The picture on top; below it the swatch and the web box on the left,
    // the RGB boxes and the buttons on the right.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 6);
    main->setSpacing(4);
    FPictureView = new TksColorPicture(this);
    main->addWidget(FPictureView);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(6, 0, 6, 0);
    main->addLayout(lower);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    lower->addLayout(left);
    lower->addLayout(right, 1);

    left->addWidget(new QLabel(QStringLiteral("Selected color :"), this));
    FSwatch = new TksColorSwatch(this);
    left->addWidget(FSwatch);

    auto* webGroup = new QGroupBox(QStringLiteral(" Web color "), this);
    auto* webLayout = new QHBoxLayout(webGroup);
    webLayout->addWidget(new QLabel(QStringLiteral("#"), webGroup));
    FWebBox = new QLineEdit(webGroup);
    FWebBox->setObjectName(QStringLiteral("edtWebColor"));
    FWebBox->setMaxLength(6);
    // Only up to six hex digits can be typed, in either case.
    FWebBox->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), FWebBox));
    webLayout->addWidget(FWebBox, 1);
    // textChanged is also sent when code calls setText, which is why the handlers check
    // FBoxesDetached.
    connect(FWebBox, &QLineEdit::textChanged, this, [this](const QString& t) { WebBoxEdited(t); });
    connect(FWebBox, &QLineEdit::editingFinished, this, [this] { WebBoxFinished(); });
    left->addWidget(webGroup);
    left->addStretch();

    auto* rgbGroup = new QGroupBox(QStringLiteral(" RGB color "), this);
    auto* rgbLayout = new QGridLayout(rgbGroup);
    const char* radioCaptions[] = {"Red :", "Green :", "Blue :"};
    const char* radioNames[] = {"rbRed", "rbGreen", "rbBlue"};
    const char* numberNames[] = {"edtRed", "edtGreen", "edtBlue"};
    for (int i = 0; i < 3; ++i) {
        FRadio[i] = new QRadioButton(QString::fromLatin1(radioCaptions[i]), rgbGroup);
        FRadio[i]->setObjectName(QString::fromLatin1(radioNames[i]));
        FNumber[i] = new TksByteSpinBox(rgbGroup);
        FNumber[i]->setObjectName(QString::fromLatin1(numberNames[i]));
        FNumber[i]->setRange(0, 255);
        rgbLayout->addWidget(FRadio[i], i, 0);
        rgbLayout->addWidget(FNumber[i], i, 1);
        connect(FNumber[i], &QSpinBox::valueChanged, this, [this] { NumberBoxChanged(); });
        // toggled is also sent to the button being unchecked; only the one turned on changes the
        // channel.
        connect(FRadio[i], &QRadioButton::toggled, this, [this, i](bool On) {
            if (On)
                SetChannel(static_cast<TksColorChannel>(i));
        });
    }
    // FChannel already is Red, so the handler returns at once; this only shows the starting
    // channel, and the picture is built below.
    FRadio[0]->setChecked(true);
    right->addWidget(rgbGroup);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    // A partly typed web colour is completed or restored before the dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        WebBoxFinished();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // SetupPicture must come first: Redraw writes into FPicture's rows.
    SetupPicture();
    Refresh();
    FSwatch->SetColor(FDialogColor.Color);
}

TksColorDialogForm::~TksColorDialogForm()
{
    // QDialog's destructor hides the window, and a box that loses the focus then says its
    // editing is finished; this form's members are gone by then, so no box reaches it any
    // more.
    for (QObject* Child : findChildren<QObject*>())
        disconnect(Child, nullptr, this, nullptr);
}

// Takes a copy of Value as the current colour and updates swatch, boxes and picture; the channel
// stays as it was.
void TksColorDialogForm::SetDialogColor(const TksColor& Value)
{
    FDialogColor.Assign(Value);
    FSwatch->SetColor(FDialogColor.Color);
    Refresh();
}

// The radio button's signal is blocked while it is checked from code, so it does not call back in;
// the picture is then rebuilt from blank frames and redrawn for the new channel.
void TksColorDialogForm::SetChannel(TksColorChannel Value)
{
    if (FChannel == Value)
        return;
    FChannel = Value;
    {
        QSignalBlocker block(FRadio[int(Value)]);
        FRadio[int(Value)]->setChecked(true);
    }
    SetupPicture();
    Redraw();
}

// The field's x axis shows blue, or red when blue is the bar channel; its y axis shows green, or
// red when green is. For the red channel and colour (10, 200, 50): (9 + 50, 4 + 255 - 200) = (59,
// 59).
QPoint TksColorDialogForm::FieldMarker() const
{
    const TksRGB& c = FDialogColor.RGB;
    const int u = FChannel == TksColorChannel::Blue ? c.R : c.B;
    const int v = FChannel == TksColorChannel::Green ? c.R : c.G;
    return QPoint(X0 + u, Y0 + 255 - v);
}

// Higher values sit higher: 255 gives the top row Y0, 0 gives Y0 + 255.
int TksColorDialogForm::BarMarkerY() const
{
    const TksRGB& c = FDialogColor.RGB;
    const int value = FChannel == TksColorChannel::Red ? c.R : FChannel == TksColorChannel::Green ? c.G : c.B;
    return Y0 + 255 - value;
}

// Creates a blank picture of the button colour with both frames; the field and bar pixels inside
// them are left to Redraw.
void TksColorDialogForm::SetupPicture()
{
    FPicture = QImage(PictureWidth, PictureHeight, QImage::Format_RGB32);
    FPicture.fill(ButtonFace());
    QPainter p(&FPicture);
    DrawFrame(p, X0, Y0, X0 + FieldSize - 1, Y0 + FieldSize - 1);
    DrawFrame(p, X1, Y0, X1 + BarWidth - 1, Y0 + FieldSize - 1);
}

// Boxes first, then picture and swatch; used when the colour changed from somewhere other than the
// boxes.
void TksColorDialogForm::Refresh()
{
    UpdateBoxes();
    Redraw();
}

// Writes the field and bar pixels straight into FPicture's rows, leaving the frames. Row y stands
// for the value 255 - y: with red at 200 as bar channel, the field's top-left pixel is (200, 255,
// 0). Each bar row is one solid colour, the bar channel at 255 - y and the other two from the
// current colour.
void TksColorDialogForm::Redraw()
{
    const TksRGB c = FDialogColor.RGB;
    for (int y = 0; y < FieldSize; ++y) {
        auto* line = reinterpret_cast<QRgb*>(FPicture.scanLine(Y0 + y)) + X0;
        for (int x = 0; x < FieldSize; ++x) {
            switch (FChannel) {
            case TksColorChannel::Red: line[x] = qRgb(c.R, 255 - y, x); break;
            case TksColorChannel::Green: line[x] = qRgb(255 - y, c.G, x); break;
            case TksColorChannel::Blue: line[x] = qRgb(x, 255 - y, c.B); break;
            }
        }
        QRgb bar = 0;
        switch (FChannel) {
        case TksColorChannel::Red: bar = qRgb(255 - y, c.G, c.B); break;
        case TksColorChannel::Green: bar = qRgb(c.R, 255 - y, c.B); break;
        case TksColorChannel::Blue: bar = qRgb(c.R, c.G, 255 - y); break;
        }
        auto* barLine = reinterpret_cast<QRgb*>(FPicture.scanLine(Y0 + y)) + X1;
        std::fill(barLine, barLine + BarWidth, bar);
    }
    FSwatch->SetColor(FDialogColor.Color);
    FPictureView->update();
}

void TksColorDialogForm::UpdateBoxes()
{
    // The guard makes the change signals these setters send return at once.
    FBoxesDetached = true;
    FNumber[0]->setValue(FDialogColor.RGB.R);
    FNumber[1]->setValue(FDialogColor.RGB.G);
    FNumber[2]->setValue(FDialogColor.RGB.B);
    FWebBox->setText(ColorToHex(FDialogColor.Color));
    FBoxesDetached = false;
}

// The colour is taken from all three boxes together, so one changed box keeps the other two; the
// web box is written under the guard, and only the picture is redrawn because the boxes already
// hold the colour.
void TksColorDialogForm::NumberBoxChanged()
{
    if (FBoxesDetached)
        return;
    FBoxesDetached = true;
    FDialogColor.SetRGB(FNumber[0]->value(), FNumber[1]->value(), FNumber[2]->value());
    FWebBox->setText(ColorToHex(FDialogColor.Color));
    FBoxesDetached = false;
    Redraw();
}

void TksColorDialogForm::WebBoxEdited(const QString& Text)
{
    if (FBoxesDetached)
        return;
    // Lower-case digits are shown in upper case, with the cursor kept where it was.
    const QString upper = Text.toUpper();
    if (upper != Text) {
        const int pos = FWebBox->cursorPosition();
        FBoxesDetached = true;
        FWebBox->setText(upper);
        FWebBox->setCursorPosition(pos);
        FBoxesDetached = false;
    }
    // A partly typed colour is not applied; it is either completed or
    // replaced when the box is left.
    if (upper.size() != 6)
        return;
    // Six digits make a whole colour: it is applied, the number boxes follow under the guard, and
    // the picture is redrawn.
    FBoxesDetached = true;
    FDialogColor.SetColor(HexToColor(upper));
    FNumber[0]->setValue(FDialogColor.RGB.R);
    FNumber[1]->setValue(FDialogColor.RGB.G);
    FNumber[2]->setValue(FDialogColor.RGB.B);
    FBoxesDetached = false;
    Redraw();
}

// Text with fewer than six digits is replaced by the current colour's hex, so the box never stays
// half typed.
void TksColorDialogForm::WebBoxFinished()
{
    if (FWebBox->text().size() != 6) {
        FBoxesDetached = true;
        FWebBox->setText(ColorToHex(FDialogColor.Color));
        FBoxesDetached = false;
    }
}

// The press decides what the drag sets: inside the field (x 9..264, y 4..259) the two field
// channels, inside the bar (x 275..294) the bar channel, elsewhere nothing until the next press.
void TksColorDialogForm::MousePressed(const QPoint& Pos)
{
    const bool inRows = Pos.y() >= Y0 && Pos.y() <= Y0 + 255;
    if (inRows && Pos.x() >= X0 && Pos.x() <= X0 + 255)
        FDragMode = TksDragMode::Field;
    else if (inRows && Pos.x() >= X1 && Pos.x() <= X1 + BarWidth - 1)
        FDragMode = TksDragMode::Bar;
    else
        FDragMode = TksDragMode::None;
    ApplyMouse(Pos);
}

void TksColorDialogForm::MouseMoved(const QPoint& Pos)
{
    ApplyMouse(Pos);
}

// The release position is applied before the drag ends.
void TksColorDialogForm::MouseReleased(const QPoint& Pos)
{
    ApplyMouse(Pos);
    FDragMode = TksDragMode::None;
}

// Positions are clamped, so a drag that leaves the picture keeps following its nearest edge. With
// the red channel, a field drag at (300, 0) gives u = 255 and v = 0, so green and blue both become
// 255. Refresh then writes the boxes under the guard and redraws.
void TksColorDialogForm::ApplyMouse(const QPoint& Pos)
{
    if (FDragMode == TksDragMode::None)
        return;
    const int v = std::clamp(Pos.y() - Y0, 0, 255);
    const TksRGB c = FDialogColor.RGB;
    if (FDragMode == TksDragMode::Field) {
        const int u = std::clamp(Pos.x() - X0, 0, 255);
        switch (FChannel) {
        case TksColorChannel::Red: FDialogColor.SetRGB(c.R, 255 - v, u); break;
        case TksColorChannel::Green: FDialogColor.SetRGB(255 - v, c.G, u); break;
        case TksColorChannel::Blue: FDialogColor.SetRGB(u, 255 - v, c.B); break;
        }
    } else {
        switch (FChannel) {
        case TksColorChannel::Red: FDialogColor.SetRGB(255 - v, c.G, c.B); break;
        case TksColorChannel::Green: FDialogColor.SetRGB(c.R, 255 - v, c.B); break;
        case TksColorChannel::Blue: FDialogColor.SetRGB(c.R, c.G, 255 - v); break;
        }
    }
    Refresh();
}
