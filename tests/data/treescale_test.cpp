// A lined tree of many open rows driven through the browser's debugging protocol: a
// folder clicked closed and open again costs the runtime as much on a tree of 30,000
// open rows as on one of 3,000, for it works out the rows near the window and the
// levels above the folder, not every open row. The runtime's work is counted as the
// browser's script engine counts what it runs (how often each block of the runtime's
// file ran), which other work on the machine does not change.
#include "ksdevtools.h"
#include "pageview.h"

#include <QJsonArray>

namespace {

using namespace previewpage;

// The page: build(name, folders, items) makes a lined tree of that many folders of
// that many items, every folder open (in place of the tree built before), and answers
// once it is drawn.
const char* kPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<script src="kestrovasdk.js"></script><script src="kestrovatreestd.js"></script></head>
<body style="margin:0"><script>
function build(name, folders, items) {
  const before = document.querySelector(".kst-tree");
  if (before)
    before.remove();
  const def = { style: { size: [160, 20], lined: true, imgline: "img/line.gif", imgitem: "img/t-item.gif",
                         imgdir: "img/t-folder.gif", imgdiropen: "img/t-folder-open.gif" },
    items: Array.from({ length: folders }, (_, f) => ({ text: "Folder " + f,
      menu: { items: Array.from({ length: items }, (_, i) => ({ text: "Item " + f + "." + i })) } })) };
  const tree = window[name] = new CTree(def, name);
  tree.create();
  tree.draw();
  tree.top.nodes.forEach(node => node.open());
  return new Promise(done => requestAnimationFrame(() => setTimeout(done)));
}
</script></body></html>
)html";

// The rows shown, top to bottom, from the third on: the row below the first folder's
// and what follows it.
const char* kBelowFirst = "[...document.querySelectorAll('.kst-item')].filter(r => r.style.display !== 'none')"
                          ".sort((a, b) => parseInt(a.style.top) - parseInt(b.style.top)).slice(1, 3)"
                          ".map(r => r.textContent + ' ' + r.style.top).join('|')";

class TreeScale : public PageViewTest
{
protected:
    static void SetUpTestSuite() { ksdevtools::EnableRemoteDebugging(); }

    // Shows the page, with the script engine counting each block of script it runs.
    bool open()
    {
        const QString file = pageBeside(
            layOutPreview(tmp, "Tree", "kestrovati_tree.js", "kestrovati.js", "Images/Tree"), "scale.html", kPage);
        if (!show(file) || !session.Attach(page.get()))
            return false;
        // (A command the browser refuses fails the test.)
        session.Send("Profiler.enable");
        session.Send("Profiler.startPreciseCoverage", {{"callCount", true}, {"detailed", true}});
        return true;
    }

    // How often the runtime's blocks ran since the last call.
    qint64 work()
    {
        qint64 runs = 0;
        for (const QJsonValue script : session.Send("Profiler.takePreciseCoverage").value("result").toArray()) {
            if (!script["url"].toString().endsWith("/kestrovasdk.js"))
                continue;
            for (const QJsonValue function : script["functions"].toArray())
                for (const QJsonValue range : function["ranges"].toArray())
                    runs += range["count"].toInteger();
        }
        return runs;
    }

    ksdevtools::Session session;
};

TEST_F(TreeScale, AFolderClickCostsWhatIsNearTheWindowNotEveryOpenRow)
{
    ASSERT_TRUE(open());
    struct Step {
        const char* what;
        const char* below; // the rows below the first folder's once it is done
    };
    const Step steps[] = {{"closed", "Folder 1 20px|Item 1.0 40px"}, {"opened", "Item 0.0 20px|Item 0.1 40px"}};
    // The work of each step, on the tree of 150 items a folder and on the one of 1,500.
    qint64 cost[2][2] = {};
    const int items[2] = {150, 1500};
    for (int size = 0; size < 2; ++size) {
        SCOPED_TRACE(items[size]);
        const QString name = QStringLiteral("tree%1").arg(size);
        session.Eval(QStringLiteral("build('%1', 20, %2)").arg(name).arg(items[size]));
        const QPointF folder = session.CenterOf(name + ".top.nodes[0].label");
        ASSERT_FALSE(folder.isNull());
        session.Move(folder);
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE(steps[step].what);
            session.NextFrame();
            work();
            session.Click(folder);
            session.NextFrame();
            cost[size][step] = work();
            EXPECT_EQ(session.Eval(kBelowFirst).toString().toStdString(), steps[step].below);
        }
    }
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(steps[step].what);
        EXPECT_GT(cost[0][step], 0) << "the script engine counted what the runtime ran";
        // Ten times the open rows: the same rows near the window, the levels' sums a
        // few halvings deeper.
        EXPECT_LT(cost[1][step], cost[0][step] * 5 / 4) << cost[0][step] << " for 3,000 rows";
    }
    EXPECT_EQ(errors(), "");
}

// A node that has nothing of its own (no style, hovered style, size or action) makes
// no object of its own for them: it shares its level's style, hovered style and size
// and reads its missing action as the one empty object nothing can change. A node that
// has them keeps its own, read as before.
TEST_F(TreeScale, ANodeWithNothingOfItsOwnMakesNoObjectForIt)
{
    ASSERT_TRUE(open());
    session.Eval("build('plain', 1, 2000)");
    const struct {
        const char* what;
        const char* check;
        const char* expected;
    } cases[] = {
        {"the nodes' styles, hovered styles, sizes and actions",
         "(() => { const nodes = plain.top.nodes[0].subtree.nodes;"
         " return ['style', 'styleover', 'size', 'action'].map(key => new Set(nodes.map(n => n[key])).size).join(); })()",
         "1,1,1,1"},
        {"the shared ones are the level's, the action frozen",
         "(() => { const level = plain.top.nodes[0].subtree, node = level.nodes[5];"
         " return [node.style === level.style, node.size === level.size, Object.isFrozen(node.action)].join(); })()",
         "true,true,true"},
        {"a node of its own",
         "(() => { const t = new CTree({ items: [{ text: 'a' }, { text: 'b', style: { size: [50, 30], color: 'red' },"
         " styleover: { color: 'blue' }, action: { url: 'x.html' } }] }, 'own');"
         " const [a, b] = t.top.nodes;"
         " return [b.size.join('x'), b.style.color, b.styleover.color, b.action.url, a.size.join('x'),"
         " a.size === b.size, a.style === b.style].join(); })()",
         "50x30,red,blue,x.html,100x20,false,false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session.Eval(c.check).toString().toStdString(), c.expected) << c.what;
    EXPECT_EQ(errors(), "");
}

} // namespace
