// The keyboard-state panel: the overwrite toggle of the Insert key, what an
// indicator shows in each state, and the Num Lock light, which only an X server
// can tell (the X11 cases run again under a virtual X server, see CMakeLists.txt).
#include "kskeyboardstate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <memory>

namespace {

struct Panel {
    QWidget Window;
    TksKeyIndicator* Num = new TksKeyIndicator(&Window);
    TksKeyIndicator* Ins = new TksKeyIndicator(&Window);
    std::unique_ptr<TksKeyboardState> State;

    Panel()
    {
        auto* Layout = new QHBoxLayout(&Window);
        Layout->addWidget(Num);
        Layout->addWidget(Ins);
        Num->setText("NUM");
        Ins->setText("INS");
        State = std::make_unique<TksKeyboardState>(Num, Ins);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    // A key as the window system sends it: to the window first.
    void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window.windowHandle(), Key, Modifiers);
    }
};

QImage Picture(TksKeyIndicator* Indicator, TksKeyState State)
{
    Indicator->SetState(State);
    return Indicator->grab().toImage();
}

bool Blank(const QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixel(X, Y) != Image.pixel(0, 0)) return false;
    return true;
}

} // namespace

TEST(KeyboardState, InsertKeyFlipsTheOverwriteToggle)
{
    Panel P;
    EXPECT_EQ(P.Ins->State(), TksKeyState::Off) << "inserting at the start";
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Overwrite;
    } Steps[] = {
        {Qt::Key_Insert, Qt::NoModifier, true},
        {Qt::Key_Insert, Qt::ShiftModifier, true},    // paste
        {Qt::Key_Insert, Qt::ControlModifier, true},  // copy
        {Qt::Key_A, Qt::NoModifier, true},
        {Qt::Key_Insert, Qt::KeypadModifier, false},  // keypad 0 with Num Lock off
        {Qt::Key_Insert, Qt::NoModifier, true},
    };
    for (const auto& S : Steps) {
        P.Key(S.Key, S.Modifiers);
        EXPECT_EQ(P.State->Overwrite(), S.Overwrite) << S.Key << " " << S.Modifiers;
        EXPECT_EQ(P.Ins->State(), S.Overwrite ? TksKeyState::On : TksKeyState::Off);
    }
}

TEST(KeyboardState, IndicatorShowsItsCaptionGreyedOrNothing)
{
    Panel P;
    const QImage On = Picture(P.Ins, TksKeyState::On);
    const QImage Off = Picture(P.Ins, TksKeyState::Off);
    const QImage Unknown = Picture(P.Ins, TksKeyState::Unknown);
    EXPECT_FALSE(Blank(On));
    EXPECT_FALSE(Blank(Off));
    EXPECT_NE(On, Off);
    EXPECT_TRUE(Blank(Unknown)) << "a state nobody can tell shows nothing";
    EXPECT_EQ(P.Ins->text(), "INS") << "the caption stays for the language";
}

TEST(KeyboardState, NumLockIsUnknownWithoutAnXServer)
{
    if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "runs on X11";
    Panel P;
    EXPECT_EQ(KsNumLockState(), TksKeyState::Unknown);
    EXPECT_EQ(P.Num->State(), TksKeyState::Unknown);
}

TEST(KeyboardStateX11, NumLockFollowsTheLight)
{
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(X11, nullptr);
    Display* Server = X11->display();
    const unsigned Mask = XkbKeysymToModifiers(Server, XK_Num_Lock);
    ASSERT_NE(Mask, 0u);
    Panel P;
    for (const bool Lit : {true, false, true, false}) {
        XkbLockModifiers(Server, XkbUseCoreKbd, Mask, Lit ? Mask : 0);
        XSync(Server, False);
        EXPECT_EQ(KsNumLockState(), Lit ? TksKeyState::On : TksKeyState::Off);
        // The panel follows on its own, at the latest after one poll.
        EXPECT_TRUE(QTest::qWaitFor([&] { return P.Num->State() == (Lit ? TksKeyState::On : TksKeyState::Off); },
                                    4 * TksKeyboardState::PollInterval));
    }
}
