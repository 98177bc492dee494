// The exported table page driven through the browser's debugging protocol, the mouse
// and the keys arriving as the browser's own input: a double-click reaches the row it
// began on, the edit row refuses what a column's type cannot hold and keeps what it
// can, and the search finds the text the cells show.
#include "ksdevtools.h"
#include "pageview.h"

namespace {

using namespace previewpage;

class TableDevTools : public PageViewTest
{
protected:
    TableDevTools() : PageViewTest({900, 600}) {}

    static void SetUpTestSuite() { ksdevtools::EnableRemoteDebugging(); }

    bool open(const char* code)
    {
        session = std::make_unique<ksdevtools::Session>();
        return show(layOutPreview(tmp, code, "kstabledef_typed.js", "kstabledef.js", "Images/Grid"))
            && session->Attach(page.get());
    }

    std::string value(const QString& js) { return session->Eval(js).toVariant().toString().toStdString(); }

    // Replaces the text of the input the script answers: a click, Ctrl+A, the keys, Enter.
    void retype(const QString& element, const QString& typed)
    {
        session->Click(session->CenterOf(element));
        session->Key("a", ksdevtools::Ctrl);
        session->Type(typed);
        session->Key("Enter");
    }

    std::unique_ptr<ksdevtools::Session> session;
};

const char* kNames = "[...document.querySelectorAll('#KestrovaTable tbody tr')].map(r => r.cells[1].textContent)"
                     ".join('|')";
const char* kMessage = "document.querySelector('#KestrovaTable [data-part=message]').textContent";
const char* kBob = "document.querySelector('#KestrovaTable tbody tr[data-row=\"1\"]')";
const char* kPrice = "document.querySelector('#KestrovaTable [data-part=editRow]').cells[2].querySelector('input')";

TEST_F(TableDevTools, RowsEditRowAndSearchActOnTheBrowsersOwnInput)
{
    for (const char* code : {"Table", "TablePro"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(open(code));
        session->Eval("window.dbl = []; document.addEventListener('dblclick', e => dbl.push(e.target.closest('tr').dataset.row));"
                     "window.nodes = [...document.querySelectorAll('#KestrovaTable tr')]");

        session->DoubleClick(session->CenterOf(kBob));
        EXPECT_EQ(value("dbl.join()"), "1");
        EXPECT_EQ(value("String(nodes.every(n => n.isConnected))"), "true");
        EXPECT_EQ(value("document.querySelector('#KestrovaTable tr.kst-current').dataset.row"), "1");
        EXPECT_EQ(value(QString(kPrice) + ".value"), "12.00 $");

        retype(kPrice, "abc");
        EXPECT_EQ(value(kMessage), "\"abc\" is not an amount");
        EXPECT_EQ(value(QString(kBob) + ".cells[2].textContent"), "12.00 $");
        retype(kPrice, "7.25 $");
        EXPECT_EQ(value(kMessage), "");
        EXPECT_EQ(value(QString(kBob) + ".cells[2].textContent"), "7.25 $");
        EXPECT_EQ(value(QString(kBob) + ".cells[0].textContent"), "*");
        EXPECT_EQ(value("String(nodes.every(n => n.isConnected))"), "true");
        if (std::string(code) == "TablePro") {
            retype("document.querySelector('#KestrovaTable [data-part=searchText]')", "01.03");
            EXPECT_EQ(value(kNames), "Ann|Cid");
        }
        EXPECT_EQ(errors(), "");
    }
}

} // namespace
