// The debugging-protocol driver the page tests use: its mouse and keys reach a page as
// a person's do (trusted events, the browser's own double-click and focus moves), and
// a page that replaces the node under the pointer on the first click loses the
// double-click, as it does for a person.
#include "ksdevtools.h"
#include "pageview.h"

namespace {

using namespace previewpage;

const char* kPage = R"(<!doctype html><html><body style="margin:0">
<div id="keep" style="width:100px;height:40px">keep</div>
<div id="swap"><div style="width:100px;height:40px">swap</div></div>
<input id="first"><input id="second">
<script>
var log = [];
for (const type of ['click', 'dblclick', 'keydown'])
  document.addEventListener(type, e => log.push(type + ':' + e.composedPath().find(n => n.id).id + ':' + e.isTrusted
                                                + (type === 'keydown' ? ':' + e.key : '')));
// A click here draws the part again, as a page that redraws on a click does.
document.getElementById('swap').addEventListener('click', e => {
  e.currentTarget.replaceChildren(e.target.cloneNode(true));
});
</script></body></html>)";

class DevToolsInputTest : public PageViewTest
{
protected:
    DevToolsInputTest() : PageViewTest({400, 300}) {}

    void SetUp() override
    {
        ksdevtools::EnableRemoteDebugging();
        PageViewTest::SetUp();
        QFile file(tmp.filePath("page.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPage);
        file.close();
        ASSERT_TRUE(load(file.fileName()));
        ASSERT_TRUE(session.Attach(page.get()));
    }
    std::string log() { return session.Eval("log.join(' ')").toString().toStdString(); }

    ksdevtools::Session session;
};

TEST_F(DevToolsInputTest, DoubleClickIsTheBrowsersOwnAndIsLostWhenTheNodeIsReplaced)
{
    session.DoubleClick(session.CenterOf("document.getElementById('keep')"));
    EXPECT_EQ(log(), "click:keep:true click:keep:true dblclick:keep:true");

    session.Eval("log = []");
    session.DoubleClick(session.CenterOf("document.getElementById('swap').firstChild"));
    EXPECT_EQ(log(), "click:swap:true click:swap:true");
}

TEST_F(DevToolsInputTest, KeysTypeTextAndTabMovesFocus)
{
    session.Click(session.CenterOf("document.getElementById('first')"));
    session.Type("aB1$");
    session.Key("Tab");
    session.Type("x");
    session.Key("Tab", ksdevtools::Shift);
    session.Key("End");
    session.Key("Backspace");
    EXPECT_EQ(session.Eval("first.value + '|' + second.value").toString(), "aB1|x");
    EXPECT_EQ(session.Eval("document.activeElement.id").toString(), "first");
    EXPECT_EQ(session.Eval("log.filter(l => l.startsWith('keydown')).map(l => l.split(':')[3]).join(' ')").toString(),
              "a B 1 $ Tab x Tab End Backspace");
}

} // namespace
