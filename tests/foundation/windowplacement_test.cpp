// Window placement kept in the registry: a main window's size and panel layout,
// a dialog's named sizes, a window kept by position only, and stored values
// that are missing or damaged.
#include "kswindowplacement.h"

#include "ksregistry.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>

#include <memory>
#include <optional>

namespace {

const QString StudioKey = QString::fromLatin1(KsStudioRegistryKey);

// Returns "<missing>" for an absent value, so absent is told apart from empty.
QString Stored(const QString& Key, const QString& Name)
{
    return KsRegistry::instance().value(HKEY_CURRENT_USER, Key, Name, QStringLiteral("<missing>"));
}

// The panel's object name, dpPanel, is what lets saved dock state find the matching panel in a new
// window.
QMainWindow* MainWindowWithPanel(QDockWidget*& Panel)
{
    auto* Window = new QMainWindow;
    Panel = new QDockWidget(QStringLiteral("Panel"), Window);
    Panel->setObjectName("dpPanel");
    Window->addDockWidget(Qt::LeftDockWidgetArea, Panel);
    return Window;
}

} // namespace

TEST(WindowPlacement, MainWindowKeepsItsSizeAndPanelLayoutAcrossARestart)
{
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, StudioKey);
    QDockWidget* Panel = nullptr;
    std::unique_ptr<QMainWindow> Before(MainWindowWithPanel(Panel));
    Before->resize(812, 634);
    Before->show();
    // The panel is hidden before saving, so the restore must bring back that hidden state and not
    // the default.
    Panel->hide();
    ASSERT_TRUE(SaveWindowPlacement(Before.get(), QStringLiteral("IDE")));
    EXPECT_NE(Stored(StudioKey + "\\IDE", "Geometry"), "<missing>");
    EXPECT_NE(Stored(StudioKey + "\\IDE", "State"), "<missing>");

    QDockWidget* Again = nullptr;
    std::unique_ptr<QMainWindow> After(MainWindowWithPanel(Again));
    // A new window with a panel of the same name takes the saved size and the hidden panel.
    ASSERT_TRUE(RestoreWindowPlacement(After.get(), QStringLiteral("IDE")));
    EXPECT_EQ(After->size(), QSize(812, 634));
    EXPECT_TRUE(Again->isHidden());

    QMainWindow Other;
    EXPECT_FALSE(RestoreWindowPlacement(&Other, QStringLiteral("NeverSaved")));
}

TEST(WindowPlacement, DialogKeepsItsNamedSizesInItsOwnSection)
{
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, StudioKey);
    int Height = 120;
    QDialog Before;
    Before.resize(493, 392);
    TksWindowPlacement Saving(&Before, QStringLiteral("TemplatesForm"));
    // AddSize registers a named value with a getter used by Save and a setter used by Restore.
    // FAIL in the setter shows that Save never applies values.
    Saving.AddSize(QStringLiteral("dpPreview.Height"), [&] { return Height; }, [](int) { FAIL(); });
    ASSERT_TRUE(Saving.Save());
    // The section key is the studio key plus the window's name.
    EXPECT_EQ(Saving.SectionKey(), StudioKey + "\\TemplatesForm");
    EXPECT_EQ(Stored(Saving.SectionKey(), "dpPreview.Height"), "120");

    QDialog After;
    std::optional<int> Applied;
    TksWindowPlacement Restoring(&After, QStringLiteral("TemplatesForm"));
    Restoring.AddSize(QStringLiteral("dpPreview.Height"), [] { return 0; }, [&](int Value) { Applied = Value; });
    ASSERT_TRUE(Restoring.Restore());
    EXPECT_EQ(After.size(), QSize(493, 392));
    EXPECT_EQ(Applied, 120);
}

// Each case gives no geometry, text that is not base64, base64 that is no saved geometry, or empty
// text. In every one, Restore returns false, leaves the size as it is and never calls the size
// setter, even when a height value is stored.
TEST(WindowPlacement, MissingOrDamagedValuesLeaveTheWindowAsItIs)
{
    struct Case {
        const char* Geometry;  // nullptr: not stored
        const char* Height;
    } Cases[] = {
        {nullptr, nullptr},
        {"not base64 !", "abc"},
        {"AAAA", "-5"},  // decodes, but is no saved geometry
        {"", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Geometry ? C.Geometry : "(none)");
        KsRegistry& Registry = KsRegistry::instance();
        Registry.deleteKey(HKEY_CURRENT_USER, StudioKey);
        const QString Key = StudioKey + "\\StyleEditor";
        if (C.Geometry) Registry.writeValue(HKEY_CURRENT_USER, Key, "Geometry", C.Geometry);
        if (C.Height) Registry.writeValue(HKEY_CURRENT_USER, Key, "dpStyleCode.Height", C.Height);

        QDialog Window;
        Window.resize(796, 542);
        bool Applied = false;
        TksWindowPlacement Placement(&Window, QStringLiteral("StyleEditor"));
        Placement.AddSize(QStringLiteral("dpStyleCode.Height"), [] { return 0; }, [&](int) { Applied = true; });
        EXPECT_FALSE(Placement.Restore());
        EXPECT_EQ(Window.size(), QSize(796, 542));
        EXPECT_FALSE(Applied);
    }
}

TEST(WindowPlacement, PositionOnlyKeepsLeftAndTopUnderTheGivenKey)
{
    const QString Key = QStringLiteral("Software\\Kestrova\\PlacementTest");
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, Key);
    QDialog Before;
    Before.move(37, 52);
    // PositionOnly stores Left and Top under the given key, not under the studio key, and stores
    // no Geometry.
    TksWindowPlacement Saving(&Before, QStringLiteral("FormEditor"), Key, TksWindowPlacement::PositionOnly);
    ASSERT_TRUE(Saving.Save());
    EXPECT_EQ(Stored(Key + "\\FormEditor", "Left"), "37");
    EXPECT_EQ(Stored(Key + "\\FormEditor", "Top"), "52");
    EXPECT_EQ(Stored(Key + "\\FormEditor", "Geometry"), "<missing>");

    QDialog After;
    After.resize(300, 200);
    TksWindowPlacement Restoring(&After, QStringLiteral("FormEditor"), Key, TksWindowPlacement::PositionOnly);
    ASSERT_TRUE(Restoring.Restore());
    EXPECT_EQ(After.pos(), QPoint(37, 52));
    // Restoring moves the window but keeps its current size.
    EXPECT_EQ(After.size(), QSize(300, 200));

    // A window that is gone is neither saved nor restored.
    auto* Gone = new QDialog;
    // The window is deleted after the placement is built, so the placement itself has to notice
    // the loss, and both calls return false.
    TksWindowPlacement Orphan(Gone, QStringLiteral("FormEditor"), Key);
    delete Gone;
    EXPECT_FALSE(Orphan.Save());
    EXPECT_FALSE(Orphan.Restore());
    // Removes the test key so it does not outlive the test.
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, Key);
}
