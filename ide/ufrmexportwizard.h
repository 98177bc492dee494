#pragma once
// "To existing HTML file": a wizard that inserts the three script parts of the
// current item into a page of the person's web site and writes the export files
// and images beside it.
//
//     TfrmExportWizard wizard(images.get(), item.get(), this);
//     wizard.setWindowTitle(action->text());
//     wizard.exec();
//
// Page 0 chooses the page, through the file dialog or typed into the file box (a
// full path). The page read and written is the file the system opens at that
// path: its folder resolved as the system resolves it (a link is followed before
// the ".." after it), and the export files go beside it. Pages 1 to 3 show the
// page in a code editor, where the caret (its line highlighted) says where the
// next part goes: before the caret's line, or, where the caret stands at a tag
// after other markup of its line, at the caret, the line split there. The caret
// starts at "</head>" for the files and at "</body>" for the other two parts (the
// first such tag of the markup, outside comments and scripts), so that a page
// with "<html><head></head>" or "</body></html>" on one line gets its parts
// inside the head and the body.
// A second run on the page inserts no file the page loads already and no part it
// holds; a part an earlier run wrote with other code is replaced when the person
// says so (the question lists the lines that go), and where the page's own code
// uses a part's names that part is not inserted (a message names the lines). The
// page's markup and scripts are read as a browser reads them (ReadHtmlTags and the
// script reader): only the scripts it runs count, and only their code.
// Page 4 shows the result, which Finish writes. Leaving page p (1 to 3) builds
// the text of the next editor: the lines of this editor as they stand, with part
// p - 1 inserted. Each editor marks the lines of the parts inserted so far
// (background markers that move with the text); going back shows the earlier
// editor with its own marks.
//
// Finish asks once before replacing files of the site beside the page (No writes
// nothing and keeps the wizard open), then writes the page, in its own encoding
// and line ends, through a temporary file (kshtmlpage.h); a failure leaves the
// page as it was and the wizard on its last page. Then the export files (no page
// among them, and no style sheet without rules over the site's own) and the
// images (ksexportfiles.h). The page is a file of the export like the others: a
// symbolic link in its place, or a page in a folder of the system, is refused,
// when page 0 is left and again at Finish. When all is written a message names
// the page, the parts inserted into it and the files written beside it.
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "kscomptr.h"
#include "ksexportfiles.h"
#include "kshtmlpage.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QsciScintilla;
class TksEditorKeys;

// The lines one script part took in the editor it was inserted into (1-based, both
// ends included), as they were at the moment of insertion.
struct TksInsertedRange {
    bool Active = false;
    int FirstLine = 0;
    int LastLine = 0;
};

class TfrmExportWizard : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    static constexpr int PageCount = 5;
    static constexpr int FinalPage = 4;
    // The background of the lines of parts 0, 1 and 2.
    static const QColor PartColors[3];
    // The background of the caret's line in every editor.
    static const QColor CaretLineColor;

    TfrmExportWizard(Iks_ImageList* ImageList, Iks_BasePluginItem* Item, QWidget* Parent = nullptr);
    ~TfrmExportWizard() override;

    // Inserts the lines of Part (split at CR, LF or CR LF; each given LineEnd) into
    // Lines (lines with their own line ends, SplitLinesKeepEnds) so that they become
    // lines CaretLine ... CaretLine + n - 1 and the former caret line follows them.
    // Range records them; a part without lines inserts nothing and leaves Range
    // inactive. CaretLine is held to the lines there are.
    static void InsertPartLines(const QString& Part, QStringList& Lines, TksInsertedRange& Range, int CaretLine,
                                const QString& LineEnd);

    // A place of the caret: Line 1-based, Index the character in the line (as the
    // editor counts them: a character beyond 16 bits is one).
    struct TksCaret {
        int Line = 1;
        int Index = 0;
        bool operator==(const TksCaret&) const = default;
    };
    // Where the caret of the editor of Page starts, its text being Text: at the
    // "</head>" tag on page 1, at the "</body>" tag on pages 2 and 3 (the first such
    // tag of the markup, in any case), else at the start of line 1.
    static TksCaret DefaultCaret(const QString& Text, int Page);
    // Part without the lines that load a file (a script's src, a link's href) the
    // page loads already; other lines stay. The lines are joined with LF.
    static QString WithoutPresentReferences(const QString& Part, const QString& PageText);
    // Where the page (Lines, as SplitLinesKeepEnds gives them) holds a script part
    // already, or code of its own that uses the part's names (those it declares
    // with "var", or else those whose members it calls: "barVar.create();").
    // The scripts of the page looked at are those the browser runs from their own
    // text (RunsOwnCode: no src, a script type, whatever other attributes), on
    // lines of their own or not, outside comments, read as script: strings,
    // template strings and regular expressions are tokens (a "/" starts one where
    // the language says, as after the ")" of an if), and names in them and in
    // comments do not count (those in a template's substitutions do).
    //  - Present: a script of the same code (what stands between its script
    //    tags, blanks and line breaks aside).
    //  - Used: a script that uses a name and holds more than the part's own
    //    statements (a function, other variables, other calls), or that cannot be
    //    taken out whole (other markup on its lines): the page's own code.
    //  - Other: scripts of nothing but the part's own statements with other
    //    values, exactly as an earlier run writes them: a declaration whose value
    //    is a name, string or number or "new" of a class with such arguments
    //    ("var barVar = new CXPBar(Old);"), a call with such arguments
    //    ("barVar.create();"); each script on lines of its own. The project's
    //    code may replace them. A page call or member among the values is the
    //    page's own code (Used).
    // A script of nothing but statements of the other parts on the names (the
    // variable's declaration, for the part that starts it) is neither.
    struct TksLineSpan {
        int First = 0; // 1-based, both ends included, the whole script
        int Last = 0;
        bool operator==(const TksLineSpan&) const = default;
    };
    struct TksPartOnPage {
        enum { Absent, Present, Other, Used } State = Absent;
        // Present: the script; Other: the scripts that go; Used: the scripts that use the name.
        QList<TksLineSpan> Scripts;
        QString Name; // the first name, in sort order, that those scripts share with the part
    };
    static TksPartOnPage FindPartOnPage(const QString& Part, const QStringList& Lines);

    int PageIndex() const;
    // The help context of the page shown: 133, 134, 136, 136, 137.
    int HelpContext() const;
    QString Title() const;
    QString Subtitle() const;
    QLineEdit* FileBox() const { return edtFile; }
    QToolButton* FileButton() const { return btnFile; }
    // The page read and written: the file box's path as the system resolves it
    // (empty while no page is read).
    const QString& PagePath() const { return FPagePath; }
    QCheckBox* WithImages() const { return chkImages; }
    // The editor of page 1, 2, 3 or 4 (the final editor); null for another page.
    QsciScintilla* Editor(int Page) const;
    QPushButton* PrevButton() const { return btnPrev; }
    QPushButton* NextButton() const { return btnNext; }
    QPushButton* CancelButton() const { return btnCancel; }
    const TksInsertedRange& InsertedRange(int Part) const { return FRanges[Part]; }
    const TksHtmlPage& Page() const { return FPage; }

    // The file dialog of page 0: a chosen page goes into the file box and editor 1.
    // A path typed into the box is read when page 0 is left.
    void SelectFile();
    // "&Next >" / "&Finish" and "< &Prev". They raise on a failure.
    void ButtonNextClick();
    void ButtonPrevClick();
    void FinishIntegration();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void done(int Result) override;

private:
    QsciScintilla* CreateEditor(QWidget* Parent, bool Highlight);
    // Reads the page the box's text names into editor 1; FPageLoaded says whether
    // it could.
    void LoadPage(const QString& FileName);
    // The message of a finished integration: the page, what was inserted into it
    // (Bytes: what was written), the files written and Deleted beside it.
    QString FinishedText(const TksExportPlan& Plan, const QByteArray& Bytes, QStringList Deleted) const;
    // The export into the page's folder with the page (Bytes) in it; raises as
    // TksExportPlan does.
    TksExportPlan PagePlan(const QByteArray& Bytes) const;
    void NotebookPageChanged();
    void ShowPage(int Page);
    // The caret of the editor of Page (1 to 3) is remembered / put back.
    void RememberCaret(int Page);
    void RestoreCaret(int Page);

    ComPtr<Iks_ImageList> FImageList;
    ComPtr<Iks_BasePluginItem> FItem;
    TksHtmlPage FPage;
    bool FPageLoaded = false;
    QString FLoadedText;  // the box's text the page was read for
    QString FPagePath;    // the page as the system resolves it
    QByteArray FPageBytes; // the page's bytes as they were read
    TksInsertedRange FRanges[3];
    TksCaret FCarets[3];
    // The editor of page 1, 2 or 3 was shown since the page was loaded: its
    // caret line is the person's, no longer the default.
    bool FCaretShown[3] = {false, false, false};

    QLabel* lblTitle = nullptr;
    QLabel* lblSubtitle = nullptr;
    QStackedWidget* Notebook = nullptr;
    QLineEdit* edtFile = nullptr;
    QToolButton* btnFile = nullptr;
    QCheckBox* chkImages = nullptr;
    QsciScintilla* FEditors[4] = {};
    TksEditorKeys* FEditorKeys = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
};
