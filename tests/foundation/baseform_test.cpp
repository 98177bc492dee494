/*
 * Checks that a window combining a Qt widget with TksBaseForm takes its look from the VisualStyle
 * registry value only when first shown, and spreads that look over its tool bar, status bar, menu
 * bar and dock. TestWindow counts each ApplyVisualStyle call and keeps its result, while
 * SetVisualStyle writes or deletes the value before each window is built. Other tests cover
 * ApplyStyle stopping at nested base windows, a broadcast that survives a throwing window, the
 * minimum size, and the helper's builders.
 */
#include "ksbaseform.h"
#include "ksregistry.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Kestrova\\Studio\\Settings");

// A null Value deletes the entry so the missing case can be tried; ASSERT_TRUE here returns only
// from this helper, not from the calling test.
void SetVisualStyle(const char* Value)
{
    KsRegistry& reg = KsRegistry::instance();
    if (Value)
        ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, SettingsKey, "VisualStyle", Value));
    else
        reg.deleteValue(HKEY_CURRENT_USER, SettingsKey, "VisualStyle");
}

// A window with the parts the style reaches, recording what its styling answered.
class TestWindow : public QMainWindow, public TksBaseForm
{
public:
    // Gives the base part this window, then creates each part the style must reach; statusBar()
    // and menuBar() create their bars on first call.
    explicit TestWindow(QWidget* Parent = nullptr)
        : QMainWindow(Parent), TksBaseForm(this)
    {
        Bar = addToolBar("bar");
        Bar->addAction("one");
        statusBar();
        menuBar()->addMenu("&File");
        Dock = new QDockWidget("panel", this);
        addDockWidget(Qt::LeftDockWidgetArea, Dock);
    }

    // Applied is raised before the possible throw, so failed calls are counted too, while
    // LastStyle keeps its old value when the call throws.
    int ApplyVisualStyle() override
    {
        ++Applied;
        if (Fail)
            throw std::runtime_error("styling failed");
        LastStyle = TksBaseForm::ApplyVisualStyle();
        return LastStyle;
    }

    QToolBar* Bar = nullptr;
    QDockWidget* Dock = nullptr;
    int Applied = 0;
    int LastStyle = -1;
    bool Fail = false;
};

class StyledPanel : public QWidget, public TksVisualStyleControl
{
public:
    using QWidget::QWidget;
    void SetVisualStyle(int Style) override { Received = Style; }
    int Received = -1;
};

} // namespace

TEST(BaseForm, ShownWindowGetsTheConfiguredLook)
{
    // Each row gives the registry text, the style number the window should answer with, and the
    // look and native flag that follow from it.
    struct Case { const char* value; int style; TksLookAndFeelKind kind; bool native; };
    // Styles 0 and 1 both give lfUltraFlat and differ only in the native flag; surrounding spaces
    // are ignored, so " 2 " reads as 2.
    const Case cases[] = {
        {nullptr, 1, lfUltraFlat, true}, // missing: XP
        {"0", 0, lfUltraFlat, false},
        {"1", 1, lfUltraFlat, true},
        {"2", 2, lfOffice11, false},
        {" 2 ", 2, lfOffice11, false},
        {"7", 7, lfUltraFlat, true}, // unknown: XP look, number kept
        {"Office", 1, lfUltraFlat, true}, // malformed: XP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        SetVisualStyle(c.value);
        TestWindow w;
        // Building a window does not style it; the first show does, exactly once.
        EXPECT_EQ(w.Applied, 0);
        w.show();
        EXPECT_EQ(w.Applied, 1);
        EXPECT_EQ(w.LastStyle, c.style);
        EXPECT_EQ(w.LookAndFeelKind(), c.kind);
        EXPECT_EQ(w.NativeLook(), c.native);
        for (QWidget* part : {static_cast<QWidget*>(w.Bar), static_cast<QWidget*>(w.statusBar()),
                              static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(w.Dock)}) {
            // The class name in the message tells which part missed a property.
            EXPECT_EQ(part->property("ksLookAndFeel").toInt(), int(c.kind)) << part->metaObject()->className();
            EXPECT_EQ(part->property("ksNativeLook").toBool(), c.native) << part->metaObject()->className();
            // Native drawing is the application's own style; the others draw flat.
            EXPECT_EQ(part->style() == QApplication::style(), c.native) << part->metaObject()->className();
        }
        // Only the Office look swaps the bar's palette, compared here by its window colour.
        EXPECT_EQ(w.Bar->palette().color(QPalette::Window) == TksGlobalHelper::Office11Palette().color(QPalette::Window),
                  c.kind == lfOffice11);
    }
    EXPECT_TRUE(KsRegistry::instance().keyExists(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio"));
}

TEST(BaseForm, StyleReachesOwnedPartsButNotNestedWindows)
{
    SetVisualStyle("2");
    TestWindow outer;
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    auto* panel = new StyledPanel;
    auto* inner = new TestWindow; // a designer embedded in the outer window
    // Qt::Widget makes the inner window a plain child once the layout takes it, so it is nested
    // rather than top level.
    inner->setWindowFlags(Qt::Widget);
    layout->addWidget(panel);
    layout->addWidget(inner);
    outer.setCentralWidget(holder);

    TksLookAndFeelKind kind;
    bool native;
    // Style 0 is passed in directly, not read from the registry value of 2; kind and native are
    // outputs.
    GlobalHelper().ApplyStyle(&outer, 0, kind, native);
    // A child implementing TksVisualStyleControl is handed the style number itself.
    EXPECT_EQ(panel->Received, 0);
    EXPECT_EQ(outer.Bar->property("ksNativeLook"), QVariant(false));
    // The walk stops at another base window: its bar gets no property and its ApplyVisualStyle is
    // never called.
    EXPECT_FALSE(inner->Bar->property("ksNativeLook").isValid()) << "a nested window keeps its look";
    EXPECT_EQ(inner->Applied, 0);

    for (QToolButton* button : outer.Bar->findChildren<QToolButton*>())
        EXPECT_NE(button->style(), QApplication::style()) << "a bar's buttons follow the bar";
}

TEST(BaseForm, BroadcastRestylesEveryBaseWindowAndSwallowsFailures)
{
    SetVisualStyle("0");
    TestWindow failing, top;
    auto* embedded = new TestWindow;
    embedded->setWindowFlags(Qt::Widget);
    top.setCentralWidget(embedded);
    failing.Fail = true;
    // The exception does not leave show(), otherwise the test would end here.
    failing.show(); // the failure stays inside the show
    EXPECT_EQ(failing.Applied, 1);

    SetVisualStyle("2");
    // Each live base window is called once more and the throwing one does not stop the rest; the
    // embedded window is reached directly, although ApplyStyle on its parent skips it.
    KsBroadcastStyleChange();
    EXPECT_EQ(failing.Applied, 2);
    // Neither top nor embedded was shown, so their one call comes from the broadcast.
    EXPECT_EQ(top.Applied, 1);
    EXPECT_EQ(embedded->Applied, 1);
    EXPECT_EQ(top.LastStyle, 2);
    EXPECT_EQ(top.LookAndFeelKind(), lfOffice11);
    EXPECT_EQ(embedded->LookAndFeelKind(), lfOffice11);

    // A window whose base part is gone no longer answers.
    {
        auto* w = new QMainWindow;
        {
            // The form dies at the end of this scope while its window lives on; neither the
            // broadcast nor the later show may reach it.
            struct ShortLived : TksBaseForm
            {
                using TksBaseForm::TksBaseForm;
                int ApplyVisualStyle() override { ADD_FAILURE() << "called after destruction"; return 0; }
            } form(w);
        }
        KsBroadcastStyleChange();
        w->show();
        delete w;
    }
}

TEST(BaseForm, WindowCannotBeSmallerThanTheMinimum)
{
    struct PlainForm : QWidget, TksBaseForm
    {
        PlainForm() : TksBaseForm(this) {}
    } w;
    // The floor of 100 by 50 is set at construction, returns on show after being lowered, and
    // clamps a smaller resize.
    EXPECT_EQ(w.minimumSize(), QSize(100, 50));
    w.setMinimumSize(0, 0);
    w.show();
    EXPECT_EQ(w.minimumSize(), QSize(100, 50));
    w.resize(10, 10);
    EXPECT_EQ(w.size(), QSize(100, 50));

    TestWindow large;
    // A minimum above the floor is kept as set.
    large.setMinimumSize(400, 400);
    large.show();
    EXPECT_EQ(large.minimumSize(), QSize(400, 400));
}

TEST(BaseForm, HelperBuildsBarsButtonsAndActions)
{
    QWidget panel;
    TksGlobalHelper& h = GlobalHelper();
    EXPECT_EQ(h.CreateDockedBar(nullptr, "none"), nullptr);
    QToolBar* bar = h.CreateDockedBar(&panel, "panelBarControl0");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), "panelBarControl0");
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    // The panel had no layout before; afterwards one is expected, holding the bar first.
    EXPECT_EQ(panel.layout()->indexOf(bar), 0);

    // a and b share group 1, so checking b unchecks a; c, with group 0, is not checkable and, with
    // false as its seventh argument, stays hidden when shown.
    QToolButton* a = h.CreateBarButton(bar, "bbtnA", false, true, 1, Qt::ToolButtonIconOnly, true, "Editor");
    QToolButton* b = h.CreateBarButton(bar, "bbtnB", false, false, 1, Qt::ToolButtonIconOnly, true, "Editor");
    QToolButton* c = h.CreateBarButton(bar, "bbtnC", false, false, 0, Qt::ToolButtonIconOnly, false, "Editor");
    ASSERT_TRUE(a && b && c);
    panel.show();
    EXPECT_TRUE(a->isChecked());
    b->click();
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked()) << "buttons of one group exclude each other";
    EXPECT_FALSE(c->isCheckable());
    EXPECT_EQ(a->property("ksCategory").toString(), "Editor");
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(c->isVisible());

    // Both actions with group 2 land in one QActionGroup; x comes out disabled, with its shortcut,
    // among the panel's actions.
    QAction* x = h.CreateAction(&panel, &panel, 2, true, false, true, QKeySequence("Ctrl+S"), "actX");
    QAction* y = h.CreateAction(&panel, &panel, 2, false, true, true, QKeySequence(), "actY");
    EXPECT_EQ(x->objectName(), "actX");
    EXPECT_FALSE(x->isEnabled());
    EXPECT_EQ(x->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_TRUE(panel.actions().contains(x));
    ASSERT_NE(x->actionGroup(), nullptr);
    EXPECT_EQ(x->actionGroup(), y->actionGroup());
}
