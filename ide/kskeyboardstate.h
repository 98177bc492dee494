#pragma once
// The keyboard-state panel of the main window's status bar: "NUM" follows the
// Num Lock light, "INS" the overwrite toggle of the Insert key.
//
//     auto* num = new TksKeyIndicator(panel);   // captions come from the language
//     auto* ins = new TksKeyIndicator(panel);   // (texts 125 and 126)
//     new TksKeyboardState(num, ins, window);   // keeps both up to date
//
// An indicator that is on shows its caption, one that is off shows it greyed, and
// one whose state the platform cannot tell (no X server: offscreen, Wayland)
// shows nothing, keeping its place.
#include <QLabel>
#include <QPointer>

class QTimer;

enum class TksKeyState { Unknown, Off, On };

// The Num Lock light, read from the X keyboard extension's indicators when the
// application runs on X11; Unknown on other platforms or when the server has no
// light of that name.
TksKeyState KsNumLockState();

class TksKeyIndicator : public QLabel
{
    Q_OBJECT
public:
    explicit TksKeyIndicator(QWidget* Parent = nullptr);

    TksKeyState State() const { return FState; }
    void SetState(TksKeyState State);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TksKeyState FState = TksKeyState::Unknown;
};

// Watches the keyboard for the whole application: a plain Insert key press flips
// the overwrite toggle (Shift+Insert and Ctrl+Insert are paste and copy), and the
// Num Lock light is read again after every key and on a short timer, since the
// light also changes while another program has the keyboard.
class TksKeyboardState : public QObject
{
    Q_OBJECT
public:
    TksKeyboardState(TksKeyIndicator* NumLock, TksKeyIndicator* Insert, QObject* Parent = nullptr);
    ~TksKeyboardState() override;

    bool Overwrite() const { return FOverwrite; }
    // Reads the Num Lock light and shows both states.
    void Refresh();

    // How often the Num Lock light is read while nothing else asks for it.
    static constexpr int PollInterval = 250;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPointer<TksKeyIndicator> FNumLock;
    QPointer<TksKeyIndicator> FInsert;
    QTimer* FTimer = nullptr;
    bool FOverwrite = false;
};
