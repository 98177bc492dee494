// Every component's page of the installation, shown in a view of the embedded
// browser and driven by real input: the mouse moves onto a part (its hover runs as
// it does for a person) and presses and releases there, through the view's input
// widget. A page whose hover replaces the nodes under the pointer loses the click in
// this engine even when a click dispatched by a script still works.
#include "pageview.h"

#include <QFileInfo>
#include <QTest>

#include <vector>

namespace {

using namespace previewpage;

// One thing the mouse does on the part a script answers, and what the page shows then.
struct Step {
    enum Action { Hover, Click } action;
    const char* part;     // a script answering the element
    const char* probe;    // a script answering what the page shows
    const char* expected; // the probe's answer once the page has acted
};

// A component of one edition: its page with a definition fixture (or Script), and
// the steps a person takes.
struct Case {
    const char* name;
    const char* code;
    const char* definition;
    const char* mainScript;
    const char* images;
    const char* script;
    std::vector<Step> steps;
};

// A menu with an action that colours the page and an item with a submenu.
const char* kMenu = "var MenuDef = { style: { size: [120, 24] }, imgblank: 'img/1x1.gif', items: ["
                    " { text: 'Paint', action: { js: \"document.body.style.backgroundColor = 'rgb(1, 2, 3)'\" } },"
                    " { text: 'More', menu: { items: [ { text: 'Inner' } ] } } ] };";
const char* kPaintItem = "document.querySelectorAll('.ksm-level')[0].querySelectorAll(':scope > .ksm-item')[0]";
const char* kMoreItem = "document.querySelectorAll('.ksm-level')[0].querySelectorAll(':scope > .ksm-item')[1]";
const char* kSubmenu = "(() => { const l = document.querySelectorAll('.ksm-level')[1];"
                       " return l ? getComputedStyle(l).visibility + ' ' + l.textContent : 'none'; })()";
const char* kBackground = "document.body.style.backgroundColor";

// A side bar with one group and its list.
const char* kBar = "var BarDef = { imgblank: 'img/1x1.gif', items: [ { text: 'Group', menu: { items: ["
                   " { text: 'First' }, { text: 'Second' } ] } } ] };";
const char* kGroup = "document.querySelector('.ksx-group')";
// (the list is built when its group first opens: "absent" before that)
const char* kList = "(l => l ? getComputedStyle(l).display : 'absent')(document.querySelector('.ksx-list'))";

const char* kTree = "var TreeDef = { style: { size: [120, 20] }, items: [ { text: 'Folder', menu: { items: ["
                    " { text: 'Leaf' } ] } } ] };";
const char* kFolder = "document.querySelector('.kst-item .kst-text')";
const char* kRows = "[...document.querySelectorAll('.kst-item')].filter(r => r.style.display !== 'none')"
                    ".map(r => r.textContent).join('|')";

const char* kTabs = "var tabDef = { tabs: [ { text: 'One', hint: 'First page' }, { text: 'Two', hint: 'Second page' } ] };";
const char* kSecondTab = "document.querySelectorAll('.kst-tab')[1]";
const char* kTabShown = "document.querySelector('.kst-curr').textContent + ':' + "
                        "document.querySelector('.kst-hint').textContent";

// The calendar opens on its button; the 15th of the month shown is picked.
const char* kCalendar = "var CalendarDef = { dtype: 'dd' };";
const char* kCalendarButton = "document.querySelector('.kscalendar-open')";
const char* kCalendarShown = "document.querySelector('.kscalendar-layer').style.display";
const char* kDay15 = "[...document.querySelectorAll('.kscalendar-table td')]"
                     ".find(c => c.textContent === '15' && c.style.cursor)";
const char* kField = "document.getElementById('id1').value";

const char* kTableBody = "[...document.querySelectorAll('#KestrovaTable tbody tr')].map(r => r.cells[2].textContent)"
                         ".join(',')";

const char* kGridCell = "document.querySelectorAll('#g tbody tr')[1].cells[2]";
const char* kGridCurrent = "(() => { const c = document.querySelector('#g .ksg-curr');"
                           " return c ? c.parentNode.sectionRowIndex + ',' + c.cellIndex + ':' + c.textContent : 'none'; })()";

std::vector<Case> cases()
{
    std::vector<Case> list;
    for (const char* code : {"Menu", "MenuPro"})
        list.push_back({"menu", code, "kestrovami_menu.js", "kestrovami.js", "Images", kMenu,
                        {{Step::Hover, kMoreItem, kSubmenu, "visible Inner"},
                         {Step::Click, kPaintItem, kBackground, "rgb(1, 2, 3)"}}});
    for (const char* code : {"XPBar", "XPBarPro"})
        list.push_back({"side bar", code, "kestrovaxpbi_bar.js", "kestrovaxpbi.js", "Images", kBar,
                        {{Step::Click, kGroup, kList, "block"}, {Step::Click, kGroup, kList, "none"}}});
    for (const char* code : {"Tree", "TreePro"})
        list.push_back({"tree", code, "kestrovati_tree.js", "kestrovati.js", "Images/Tree", kTree,
                        {{Step::Click, kFolder, kRows, "Folder|Leaf"}}});
    for (const char* code : {"Tab", "TabPro"})
        list.push_back({"tab strip", code, "kstabdef_tab.js", "kstabdef.js", "Images", kTabs,
                        {{Step::Click, kSecondTab, kTabShown, "Two:Second page"}}});
    for (const char* code : {"Calendar", "CalendarPro"})
        list.push_back({"calendar", code, "kestrovaci_calendar.js", "kestrovaci.js", "Images", kCalendar,
                        {{Step::Click, kCalendarButton, kCalendarShown, "block"},
                         {Step::Click, kDay15, kField, "15"}}});
    // The standard table turns pages; PRO sorts by a title.
    list.push_back({"table", "Table", "kstabledef_data.js", "kstabledef.js", "Images/Grid", nullptr,
                    {{Step::Click, "document.querySelector('[data-part=nextPage]')", kTableBody, "A|B,Eve,Fay"}}});
    list.push_back({"table", "TablePro", "kstabledef_data.js", "kstabledef.js", "Images/Grid", nullptr,
                    {{Step::Click, "document.querySelector('#KestrovaTable thead tr:first-child th:nth-child(2)')",
                      kTableBody, "Ann,Bob,Cid"}}});
    for (const char* code : {"Grid", "GridPro"})
        list.push_back({"grid", code, "ksgriddef_data.js", "ksgriddef.js", "Images/Grid", nullptr,
                        {{Step::Click, kGridCell, kGridCurrent, "1,2:Bob"}}});
    return list;
}

class RealInputPreview : public PageViewTest
{
protected:
    bool open(const Case& c)
    {
        page->errors.clear();
        const QString index = layOutPreview(tmp, c.code, c.definition, c.mainScript, c.images);
        const QString dir = QFileInfo(index).absolutePath();
        if (index.isEmpty() || !copyFile(QStringLiteral(KS_BIN_DIR "/System/1x1.gif"), dir + "/img/1x1.gif"))
            return false;
        if (c.script) {
            QFile file(dir + "/" + c.mainScript);
            const QByteArray script(c.script);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script) != script.size())
                return false;
        }
        return load(index);
    }
};

TEST_F(RealInputPreview, EveryComponentActsOnTheMouse)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.name) + " " + c.code);
        ASSERT_TRUE(open(c));
        ASSERT_NE(input(), nullptr);
        int number = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++number));
            const QPoint point = centre(step.part);
            ASSERT_FALSE(point.isNull()) << step.part;
            moveTo(point);
            if (step.action == Step::Click)
                QTest::mouseClick(input(), Qt::LeftButton, {}, point);
            EXPECT_EQ(soon(step.probe, step.expected), step.expected);
        }
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
