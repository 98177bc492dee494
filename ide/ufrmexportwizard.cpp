#include "ufrmexportwizard.h"

#include "kscomerror.h"
#include "kseditorkeys.h"
#include "ksexportfiles.h"
#include "ksdebuglog.h"
#include "ksidesettings.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksshellutils.h"
#include "ufrmexport.h"
#include "ufrmmain.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TksWizardPage {
    const char* Title;
    const char* Subtitle;
    int HelpContext;
    const char* Caption; // above the page's editor
};

constexpr TksWizardPage WizardPages[TfrmExportWizard::PageCount] = {
    {"JavaScript code integration", "Select HTML file for integration", 133, ""},
    {"JavaScript code integration", "JavaScript external files references integration", 134,
     "Please select where you would like to insert the declarations of the JavaScript files used:"},
    {"JavaScript code integration", "JavaScript variables declaration integration", 136,
     "Please select where you would like to insert the declarations of the JavaScript variables needed:"},
    {"JavaScript code integration", "JavaScript initialization code integration", 136,
     "Please select where you would like to insert the initialization of the JavaScript variables code:"},
    {"Ready", "The export is ready to begin", 137,
     "Click Finish to start integration.\n\nIf you want to change any of your integration settings, click Prev. "
     "Click Cancel to exit Wizard."},
};

constexpr const char* PageFilter = "HTML file (*.html)|*.html|HTM file (*.htm)|*.htm";
// The markers of parts 0, 1 and 2 are marker numbers 0, 1 and 2.
constexpr unsigned PartMarkers = 0x7;

QsciScintilla::EolMode EolModeOf(const QString& LineEnd)
{
    if (LineEnd == u"\n")
        return QsciScintilla::EolUnix;
    if (LineEnd == u"\r")
        return QsciScintilla::EolMac;
    return QsciScintilla::EolWindows;
}

// "line 7", "lines 7 to 9", "lines 7 to 9 and line 12".
QString SpansText(const QList<TfrmExportWizard::TksLineSpan>& Spans)
{
    QStringList Parts;
    for (const TfrmExportWizard::TksLineSpan& Span : Spans)
        Parts << (Span.First == Span.Last ? QStringLiteral("line %1").arg(Span.First)
                                          : QStringLiteral("lines %1 to %2").arg(Span.First).arg(Span.Last));
    return Parts.join(QStringLiteral(" and "));
}

QString WithoutLineEnd(QString Line)
{
    while (Line.endsWith(u'\n') || Line.endsWith(u'\r'))
        Line.chop(1);
    return Line;
}

} // namespace

const QColor TfrmExportWizard::CaretLineColor(0xFF, 0xF8, 0xC8);

const QColor TfrmExportWizard::PartColors[3] = {QColor(0xEC, 0xF5, 0xFF), QColor(0xF2, 0xFF, 0xF2),
                                                QColor(0xFF, 0xF2, 0xF2)};

TfrmExportWizard::TfrmExportWizard(Iks_ImageList* ImageList, Iks_BasePluginItem* Item, QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this), FImageList(ImageList), FItem(Item)
{
    setObjectName(QStringLiteral("frmExportWizard"));
    setWindowTitle(QStringLiteral("Script integration wizard"));
    setMinimumSize(450, 400);
    resize(640, 520);

    auto* Header = new QFrame(this);
    Header->setAutoFillBackground(true);
    QPalette HeaderColors = Header->palette();
    HeaderColors.setColor(QPalette::Window, Qt::white);
    HeaderColors.setColor(QPalette::WindowText, Qt::black);
    Header->setPalette(HeaderColors);
    lblTitle = new QLabel(Header);
    QFont Bold = lblTitle->font();
    Bold.setBold(true);
    lblTitle->setFont(Bold);
    lblSubtitle = new QLabel(Header);
    auto* HeaderLayout = new QVBoxLayout(Header);
    HeaderLayout->addWidget(lblTitle);
    auto* SubtitleRow = new QHBoxLayout;
    SubtitleRow->addSpacing(16);
    SubtitleRow->addWidget(lblSubtitle, 1);
    HeaderLayout->addLayout(SubtitleRow);

    Notebook = new QStackedWidget(this);
    auto* FilePage = new QWidget(Notebook);
    const TksExportTarget Target =
        CreateExportTarget(FilePage, QStringLiteral("Select your HTML file :"), [this] { SelectFile(); });
    edtFile = Target.Box;
    btnFile = Target.Button;
    chkImages = Target.WithImages;
    Notebook->addWidget(FilePage);
    for (int P = 1; P < PageCount; ++P) {
        auto* EditorPage = new QWidget(Notebook);
        auto* Caption = new QLabel(QString::fromUtf8(WizardPages[P].Caption), EditorPage);
        Caption->setWordWrap(true);
        // Editor 1 shows the page as it is; the others mark the parts inserted so far.
        FEditors[P - 1] = CreateEditor(EditorPage, P > 1);
        auto* PageLayout = new QVBoxLayout(EditorPage);
        PageLayout->addWidget(Caption);
        PageLayout->addWidget(FEditors[P - 1], 1);
        Notebook->addWidget(EditorPage);
    }
    connect(Notebook, &QStackedWidget::currentChanged, this, [this](int) { NotebookPageChanged(); });

    auto* Rule = new QFrame(this);
    Rule->setFrameShape(QFrame::HLine);
    Rule->setFrameShadow(QFrame::Sunken);
    btnPrev = new QPushButton(QStringLiteral("< &Prev"), this);
    btnNext = new QPushButton(QStringLiteral("&Next >"), this);
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(btnPrev, &QPushButton::clicked, this, [this] { KsRunGuarded(this, [this] { ButtonPrevClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { KsRunGuarded(this, [this] { ButtonNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* Footer = new QHBoxLayout;
    Footer->addStretch(1);
    Footer->addWidget(btnPrev);
    Footer->addWidget(btnNext);
    Footer->addSpacing(8);
    Footer->addWidget(btnCancel);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 8);
    Layout->addWidget(Header);
    auto* Body = new QVBoxLayout;
    Body->setContentsMargins(8, 0, 8, 0);
    Body->addWidget(Notebook, 1);
    Body->addWidget(Rule);
    Body->addLayout(Footer);
    Layout->addLayout(Body, 1);

    NotebookPageChanged();
}

TfrmExportWizard::~TfrmExportWizard() = default;

QsciScintilla* TfrmExportWizard::CreateEditor(QWidget* Parent, bool Highlight)
{
    auto* Editor = new QsciScintilla(Parent);
    Editor->setUtf8(true);
    Editor->setLexer(new QsciLexerHTML(Editor));
    Editor->setMarginType(0, QsciScintilla::NumberMargin);
    Editor->setMarginLineNumbers(0, true);
    Editor->setMarginWidth(0, QStringLiteral("00000"));
    if (Highlight)
        for (int Part = 0; Part < 3; ++Part) {
            Editor->markerDefine(QsciScintilla::Background, Part);
            Editor->setMarkerBackgroundColor(PartColors[Part], Part);
        }
    // The caret's line is where the next part goes: it stands out.
    Editor->setCaretLineVisible(true);
    Editor->setCaretLineBackgroundColor(CaretLineColor);
    // Shift+Enter does nothing in the editors; F1 and Esc are the wizard's.
    if (!FEditorKeys) {
        FEditorKeys = new TksEditorKeys(this);
        FEditorKeys->OnHelp = [this] { AppHelp(HelpContext()); };
        FEditorKeys->IgnoreShiftEnter = true;
    }
    FEditorKeys->Watch(Editor);
    return Editor;
}

void TfrmExportWizard::InsertPartLines(const QString& Part, QStringList& Lines, TksInsertedRange& Range, int CaretLine,
                                       const QString& LineEnd)
{
    Range.Active = false;
    const QStringList PartLines = SplitLines(Part);
    if (PartLines.isEmpty())
        return;
    if (Lines.isEmpty())
        Lines << QString();
    // The caret stands on a line of the text; the last line is the one after the
    // last line end, so inserted lines always end with a line end of their own.
    CaretLine = std::clamp(CaretLine, 1, int(Lines.size()));
    Range.Active = true;
    Range.FirstLine = CaretLine;
    Range.LastLine = CaretLine + int(PartLines.size()) - 1;
    for (int I = 0; I < PartLines.size(); ++I)
        Lines.insert(CaretLine - 1 + I, PartLines[I] + LineEnd);
}

int TfrmExportWizard::PageIndex() const
{
    return Notebook->currentIndex();
}

int TfrmExportWizard::HelpContext() const
{
    return WizardPages[PageIndex()].HelpContext;
}

QString TfrmExportWizard::Title() const
{
    return lblTitle->text();
}

QString TfrmExportWizard::Subtitle() const
{
    return lblSubtitle->text();
}

QsciScintilla* TfrmExportWizard::Editor(int Page) const
{
    return Page >= 1 && Page < PageCount ? FEditors[Page - 1] : nullptr;
}

void TfrmExportWizard::SelectFile()
{
    KsFileDialogOptions Options;
    Options.Title = QStringLiteral("Open");
    Options.Filter = KsFilterToQt(QString::fromLatin1(PageFilter));
    Options.DefaultExt = QStringLiteral("html");
    Options.MustExist = true;
    Options.InitialDir = edtFile->text().isEmpty() ? UserDocumentsFolder() : QFileInfo(edtFile->text()).absolutePath();
    const QString FileName = KsPrompt().GetOpenFileName(Options, this);
    if (FileName.isEmpty())
        return;
    edtFile->setText(FileName);
    LoadPage(FileName);
}

void TfrmExportWizard::LoadPage(const QString& FileName)
{
    FPageLoaded = false;
    FEditors[0]->clear();
    QFile File(FileName);
    TksHtmlPage Page;
    if (!File.open(QIODevice::ReadOnly) || !DecodeHtmlPage(File.readAll(), Page))
        return; // leaving page 0 says "Invalid HTML file"
    FPage = std::move(Page);
    FPageLoaded = true;
    for (int P = 0; P < 3; ++P) {
        FCaretShown[P] = false;
        FCaretLines[P] = 0;
    }
    for (QsciScintilla* Editor : FEditors)
        Editor->setEolMode(EolModeOf(FPage.LineEnd));
    FEditors[0]->setText(FPage.Text);
}

void TfrmExportWizard::NotebookPageChanged()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int P = PageIndex();
    btnNext->setText(P == FinalPage ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
    lblTitle->setText(QString::fromUtf8(WizardPages[P].Title));
    lblSubtitle->setText(QString::fromUtf8(WizardPages[P].Subtitle));
    btnPrev->setEnabled(P >= 1);
    btnNext->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TfrmExportWizard::ShowPage(int Page)
{
    Notebook->setCurrentIndex(Page);
}

int TfrmExportWizard::DefaultCaretLine(const QString& Text, int Page)
{
    // The files go before "</head>", the variables and their start before "</body>".
    const QString Tag = Page == 1 ? QStringLiteral("</head") : QStringLiteral("</body");
    const QStringList Lines = SplitLinesKeepEnds(Text);
    for (int L = 0; L < Lines.size(); ++L)
        if (Lines[L].contains(Tag, Qt::CaseInsensitive))
            return L + 1;
    return 1;
}

QString TfrmExportWizard::WithoutPresentReferences(const QString& Part, const QString& PageText)
{
    static const QRegularExpression Reference(
        QStringLiteral("<\\s*(?:script|link)\\b[^>]*?\\b(?:src|href)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto ReferencesOf = [](const QString& Text) {
        QSet<QString> Found;
        for (const QRegularExpressionMatch& M : Reference.globalMatch(Text))
            Found.insert((M.captured(1) + M.captured(2) + M.captured(3)).trimmed());
        return Found;
    };
    const QSet<QString> Present = ReferencesOf(PageText);
    QStringList Kept;
    for (const QString& Line : SplitLines(Part)) {
        const QSet<QString> Own = ReferencesOf(Line);
        if (Own.isEmpty() || !Present.contains(Own))
            Kept << Line;
    }
    return Kept.join(u'\n');
}

namespace {

// The code of a script: its lines between the script tags, trimmed, without empty ones.
QStringList ScriptCode(const QString& Text)
{
    static const QRegularExpression Tags(QStringLiteral("<\\s*/?\\s*script\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList Code;
    for (const QString& Line : SplitLines(QString(Text).replace(Tags, QStringLiteral("\n")))) {
        const QString Trimmed = Line.trimmed();
        if (!Trimmed.isEmpty())
            Code << Trimmed;
    }
    return Code;
}

// Code as one text without its blanks and line breaks: two scripts of the same code
// laid out otherwise are alike.
QString WithoutBlanks(const QStringList& Code)
{
    QString Text;
    for (const QString& Line : Code)
        for (const QChar C : Line)
            if (!C.isSpace())
                Text += C;
    return Text;
}

// Reads a page's script as the browser does, token by token: comments, strings,
// template strings and regular expression literals are each one token, so that a
// quote or a slash inside one never swallows the code after it.
class TksScriptReader
{
public:
    explicit TksScriptReader(const QString& Code) : C(Code), N(Code.size()) {}

    // The code without its comments; the text of strings, template strings and
    // regular expressions blanked (their delimiters stay, a regular expression reads
    // "/ /"), the code of a template's substitutions kept: nothing blanked ends a
    // statement or names a variable.
    QString CodeOnly() { return Read(false); }

private:
    // Until the end, or (InSubstitution) the "}" that closes a template's "${".
    QString Read(bool InSubstitution)
    {
        QString Out;
        int Depth = 0;
        while (I < N) {
            const QChar Ch = C[I];
            const QChar Next = I + 1 < N ? C[I + 1] : QChar();
            if (Ch == u'/' && Next == u'/') {
                while (I < N && C[I] != u'\n')
                    ++I;
            } else if (Ch == u'/' && Next == u'*') {
                const qsizetype End = C.indexOf(QStringLiteral("*/"), I + 2);
                I = End < 0 ? N : End + 2;
                Out += u' ';
            } else if (Ch == u'"' || Ch == u'\'') {
                // A string ends at its quote, or unclosed at the end of its line.
                for (++I; I < N && C[I] != Ch && C[I] != u'\n'; ++I)
                    if (C[I] == u'\\')
                        ++I;
                if (I < N && C[I] == Ch)
                    ++I;
                Out += Ch;
                Out += Ch;
                FAfterValue = true;
            } else if (Ch == u'`') {
                Out += Ch;
                for (++I; I < N && C[I] != u'`';) {
                    if (C[I] == u'\\') {
                        I += 2;
                    } else if (C[I] == u'$' && I + 1 < N && C[I + 1] == u'{') {
                        I += 2;
                        FAfterValue = false;
                        Out += QStringLiteral("${") + Read(true) + u'}';
                    } else {
                        ++I;
                    }
                }
                I = std::min(I + 1, N);
                Out += Ch;
                FAfterValue = true;
            } else if (Ch == u'/' && !FAfterValue && SkipRegex()) {
                Out += QStringLiteral("/ /");
                FAfterValue = true;
            } else if (Ch.isLetterOrNumber() || Ch == u'_' || Ch == u'$') {
                const qsizetype Start = I;
                while (I < N && (C[I].isLetterOrNumber() || C[I] == u'_' || C[I] == u'$'))
                    ++I;
                const QStringView Word = QStringView(C).mid(Start, I - Start);
                Out += Word;
                FAfterValue = !IsOperatorWord(Word);
            } else if ((Ch == u'+' || Ch == u'-') && Next == Ch) {
                // "a++ / 2" divides: the operator leaves what came before a value.
                Out += Ch;
                Out += Ch;
                I += 2;
            } else {
                ++I;
                if (InSubstitution && Ch == u'}' && Depth-- == 0)
                    return Out;
                if (InSubstitution && Ch == u'{')
                    ++Depth;
                Out += Ch;
                if (!Ch.isSpace())
                    FAfterValue = Ch == u')' || Ch == u']';
            }
        }
        return Out;
    }

    // At a "/" where an expression may start: a regular expression literal, passed
    // over up to its flags. False, nothing passed, when it does not close on its line
    // (then the "/" divides).
    bool SkipRegex()
    {
        bool InClass = false;
        for (qsizetype J = I + 1; J < N && C[J] != u'\n'; ++J) {
            if (C[J] == u'\\')
                ++J;
            else if (C[J] == u'[')
                InClass = true;
            else if (C[J] == u']')
                InClass = false;
            else if (C[J] == u'/' && !InClass) {
                for (++J; J < N && C[J].isLetter(); ++J) {
                }
                I = J;
                return true;
            }
        }
        return false;
    }

    // The words after which an expression starts, as after an operator.
    static bool IsOperatorWord(QStringView Word)
    {
        static const QSet<QString> Words = {
            QStringLiteral("return"), QStringLiteral("typeof"), QStringLiteral("instanceof"), QStringLiteral("in"),
            QStringLiteral("of"),     QStringLiteral("new"),    QStringLiteral("delete"),     QStringLiteral("void"),
            QStringLiteral("throw"),  QStringLiteral("case"),   QStringLiteral("do"),         QStringLiteral("else"),
            QStringLiteral("yield"),  QStringLiteral("await")};
        return Words.contains(Word.toString());
    }

    const QString& C;
    const qsizetype N;
    qsizetype I = 0;
    // The last token was a value (a name, a number, a literal, a closing bracket):
    // a "/" after it divides.
    bool FAfterValue = false;
};

QString CodeOnly(const QString& Code)
{
    return TksScriptReader(Code).CodeOnly();
}

// The top-level statements of Code (CodeOnly), trimmed: each ends at ";", at a
// line break outside brackets, or with the block that closes it.
QStringList Statements(const QString& Code)
{
    QStringList Found;
    QString Current;
    int Depth = 0;
    const auto Take = [&] {
        if (!Current.trimmed().isEmpty())
            Found << Current.trimmed();
        Current.clear();
    };
    for (const QChar C : Code) {
        if (Depth == 0 && (C == u';' || C == u'\n')) {
            Take();
            continue;
        }
        Current += C;
        if (C == u'(' || C == u'[' || C == u'{')
            ++Depth;
        else if ((C == u')' || C == u']' || C == u'}') && Depth > 0 && --Depth == 0 && C == u'}')
            Take();
    }
    Take();
    return Found;
}

// A statement as an earlier run writes it, its values left out: "var NAME" for a
// declaration without a value or with a plain one ("var g = new CKestrovaGrid("g",
// 5, 6)"), "NAME.member()" for a call with plain arguments ("c1.create(document,
// "id1")"); any other statement is itself, without its blanks. Plain is a name, a
// string or a number: what the studio writes there, never code of the page's own
// (a call, a member, a function, a template string).
QString StatementKey(const QString& Statement)
{
    static const QString Name = QStringLiteral("[A-Za-z_$][\\w$]*");
    static const QString Plain = QStringLiteral("(?:%1|\"\"|''|-?\\d+(?:\\.\\d+)?)").arg(Name);
    static const QString Arguments = QStringLiteral("\\(\\s*(?:%1\\s*(?:,\\s*%1\\s*)*)?\\)").arg(Plain);
    static const QRegularExpression Declaration(
        QStringLiteral("^var\\s+(%1)\\s*(?:=\\s*(?:%2|new\\s+%1\\s*%3))?$").arg(Name, Plain, Arguments));
    static const QRegularExpression Call(QStringLiteral("^(%1)\\s*\\.\\s*(%1)\\s*%2$").arg(Name, Arguments));
    if (const QRegularExpressionMatch M = Declaration.match(Statement); M.hasMatch())
        return QStringLiteral("var ") + M.captured(1);
    if (const QRegularExpressionMatch M = Call.match(Statement); M.hasMatch())
        return M.captured(1) + u'.' + M.captured(2) + QStringLiteral("()");
    return WithoutBlanks({Statement});
}

// The variable a key of StatementKey is about; empty for another statement.
QString KeyName(const QString& Key)
{
    static const QRegularExpression Name(QStringLiteral("^(?:var ([\\w$]+)|([\\w$]+)\\.[\\w$]+\\(\\))$"));
    const QRegularExpressionMatch M = Name.match(Key);
    return M.captured(1) + M.captured(2);
}

// The names of Names that Code (CodeOnly) uses: as themselves, not as a member
// of something else ("shop.barVar").
QSet<QString> NamesUsed(const QString& Code, const QSet<QString>& Names)
{
    static const QRegularExpression Identifier(QStringLiteral("(?<![\\w$.])[A-Za-z_$][\\w$]*"));
    QSet<QString> Used;
    for (const QRegularExpressionMatch& M : Identifier.globalMatch(Code))
        if (Names.contains(M.captured()))
            Used.insert(M.captured());
    return Used;
}

} // namespace

TfrmExportWizard::TksPartOnPage TfrmExportWizard::FindPartOnPage(const QString& Part, const QStringList& Lines)
{
    TksPartOnPage Found;
    const QStringList Code = ScriptCode(Part);
    if (Code.isEmpty())
        return Found;
    // The part's statements and names: those it declares, or else those it calls on.
    QSet<QString> Keys, Declared, Called;
    for (const QString& Statement : Statements(CodeOnly(Code.join(u'\n')))) {
        const QString Key = StatementKey(Statement);
        Keys.insert(Key);
        if (const QString Name = KeyName(Key); !Name.isEmpty())
            (Key.startsWith(QStringLiteral("var ")) ? Declared : Called).insert(Name);
    }
    const QSet<QString> Names = Declared.isEmpty() ? Called : Declared;

    static const QRegularExpression Open(QStringLiteral("<\\s*script\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Source(QStringLiteral("\\bsrc\\s*="), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Close(QStringLiteral("<\\s*/\\s*script\\s*>"), QRegularExpression::CaseInsensitiveOption);
    QList<TksLineSpan> Own, Earlier;
    QSet<QString> OwnNames, EarlierNames;
    for (int First = 0; First < Lines.size(); ++First) {
        // A script of the page's own code (one that loads a file is no part of these).
        const QRegularExpressionMatch Tag = Open.match(Lines[First]);
        if (!Tag.hasMatch() || Tag.captured(1).contains(Source))
            continue;
        int Last = First;
        QRegularExpressionMatch End;
        for (; Last < Lines.size(); ++Last) {
            End = Close.match(Lines[Last], Last == First ? Tag.capturedEnd() : 0);
            if (End.hasMatch())
                break;
        }
        if (Last == Lines.size())
            break; // a script without its end tag is none the wizard wrote
        const TksLineSpan Span{First + 1, Last + 1};
        const QStringList Script = ScriptCode(Lines.mid(First, Last - First + 1).join(QString()));
        First = Last;
        if (WithoutBlanks(Script) == WithoutBlanks(Code)) {
            Found.State = TksPartOnPage::Present;
            Found.Scripts = {Span};
            return Found;
        }
        const QString ScriptText = CodeOnly(Script.join(u'\n'));
        const QSet<QString> Shared = NamesUsed(ScriptText, Names);
        if (Shared.isEmpty())
            continue;
        // Nothing but statements the wizard writes on the names: of this part
        // (an earlier run's), or of the other parts (left alone), or of both (the
        // page's own merge of them).
        bool Wizards = true, Ours = false, Others = false;
        for (const QString& Statement : Statements(ScriptText)) {
            const QString Key = StatementKey(Statement);
            if (Keys.contains(Key))
                Ours = true;
            else if (Names.contains(KeyName(Key)))
                Others = true;
            else
                Wizards = false;
        }
        if (Wizards && !Ours)
            continue;
        // Only a script on lines of its own can go: nothing else on them is lost.
        const bool OwnLines = Lines[Span.First - 1].left(Tag.capturedStart()).trimmed().isEmpty()
                           && Lines[Span.Last - 1].mid(End.capturedEnd()).trimmed().isEmpty();
        if (Wizards && !Others && OwnLines) {
            Earlier << Span;
            EarlierNames |= Shared;
        } else {
            Own << Span;
            OwnNames |= Shared;
        }
    }
    // The page's own code wins over any script an earlier run wrote.
    const bool Used = !Own.isEmpty();
    if (Used || !Earlier.isEmpty()) {
        Found.State = Used ? TksPartOnPage::Used : TksPartOnPage::Other;
        Found.Scripts = Used ? Own : Earlier;
        QStringList Sorted(Used ? OwnNames.begin() : EarlierNames.begin(), Used ? OwnNames.end() : EarlierNames.end());
        Sorted.sort();
        Found.Name = Sorted.first();
    }
    return Found;
}

void TfrmExportWizard::RememberCaret(int Page)
{
    // An editor not shown yet for this page gets its default line when it is.
    if (Page < 1 || Page > 3 || !FCaretShown[Page - 1])
        return;
    int Line = 0, Index = 0;
    FEditors[Page - 1]->getCursorPosition(&Line, &Index);
    FCaretLines[Page - 1] = Line + 1;
}

void TfrmExportWizard::RestoreCaret(int Page)
{
    if (Page < 1 || Page > 3)
        return;
    QsciScintilla* Editor = FEditors[Page - 1];
    if (!FCaretShown[Page - 1]) {
        FCaretLines[Page - 1] = DefaultCaretLine(Editor->text(), Page);
        FCaretShown[Page - 1] = true;
    }
    Editor->setCursorPosition(std::max(FCaretLines[Page - 1] - 1, 0), 0);
    Editor->ensureCursorVisible();
    Editor->setFocus();
}

void TfrmExportWizard::ButtonNextClick()
{
    const int P = PageIndex();
    if (P == FinalPage) {
        FinishIntegration();
        return;
    }
    RememberCaret(P + 1);
    if (P == 0 && (!FPageLoaded || !QFileInfo(edtFile->text()).isFile())) {
        KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Invalid HTML file"), KsMsgButtons::OK, this);
        return;
    }
    // A page Finish would refuse (a link, in a folder of the system) is refused now.
    if (P == 0)
        PagePlan({}).Check();
    if (P >= 1) {
        // The next editor: this editor's lines as they stand with their marks, and
        // the part inserted before the caret line with a mark of its own.
        QsciScintilla* From = FEditors[P - 1];
        QsciScintilla* To = FEditors[P];
        QStringList Lines = SplitLinesKeepEnds(From->text());
        std::vector<unsigned> Marks(size_t(Lines.size()));
        for (int L = 0; L < Lines.size(); ++L)
            Marks[size_t(L)] = From->markersAtLine(L) & PartMarkers;
        int CaretLine = 0, Index = 0;
        From->getCursorPosition(&CaretLine, &Index);
        const int Part = P - 1;
        QString Src;
        if (FItem)
            OleCheck(FItem->GetScriptPartSrc(ksScriptPart(Part), &Src));
        // A second run on the same page: files the page loads already are not loaded
        // twice, a part the page holds is not inserted again, what an earlier run
        // wrote for it with other code makes way for it when the person says so,
        // and where the page's own code uses its names nothing is inserted.
        int At = CaretLine + 1;
        if (Part == 0) {
            Src = WithoutPresentReferences(Src, From->text());
        } else if (const TksPartOnPage Held = FindPartOnPage(Src, Lines); Held.State == TksPartOnPage::Present) {
            Src.clear();
        } else if (Held.State == TksPartOnPage::Used) {
            KsPrompt().MessageBox(KsMsgType::Information,
                                  QStringLiteral("The page's own code uses \"%1\" (%2), so the code of this project "
                                                 "for it is not inserted: the page stays as it is there.")
                                      .arg(Held.Name, SpansText(Held.Scripts)),
                                  KsMsgButtons::OK, this);
            Src.clear();
        } else if (Held.State == TksPartOnPage::Other) {
            QStringList Going;
            for (const TksLineSpan& Span : Held.Scripts) {
                QString Heading = SpansText({Span}) + u':';
                Heading[0] = Heading[0].toUpper();
                Going << Heading;
                for (int L = Span.First; L <= Span.Last; ++L)
                    Going << WithoutLineEnd(Lines[L - 1]);
            }
            const QString Question =
                QStringLiteral("The page holds other code for \"%1\" that an earlier integration wrote:\n\n%2\n\n"
                               "Do you want to replace these lines with the code of this project?")
                    .arg(Held.Name, Going.join(u'\n'));
            if (KsPrompt().MessageBox(KsMsgType::Confirmation, Question, KsMsgButtons::YesNo, this)
                == KsMsgResult::Yes) {
                // From the last script up, so that the line numbers of the others hold.
                for (auto Span = Held.Scripts.crbegin(); Span != Held.Scripts.crend(); ++Span) {
                    Lines.erase(Lines.begin() + (Span->First - 1), Lines.begin() + Span->Last);
                    Marks.erase(Marks.begin() + (Span->First - 1), Marks.begin() + Span->Last);
                }
                At = Held.Scripts.first().First;
            } else {
                Src.clear();
            }
        }
        TksInsertedRange& Range = FRanges[Part];
        InsertPartLines(Src, Lines, Range, At, FPage.LineEnd);
        if (Range.Active)
            Marks.insert(Marks.begin() + (Range.FirstLine - 1), size_t(Range.LastLine - Range.FirstLine + 1),
                         1u << Part);
        To->setText(Lines.join(QString()));
        To->markerDeleteAll();
        for (int L = 0; L < int(Marks.size()); ++L)
            for (int M = 0; M < 3; ++M)
                if (Marks[size_t(L)] & (1u << M))
                    To->markerAdd(L, M);
    }
    ShowPage(P + 1);
    RestoreCaret(P + 1);
}

void TfrmExportWizard::ButtonPrevClick()
{
    const int P = PageIndex();
    if (P < 1)
        return;
    RememberCaret(P - 1);
    ShowPage(P - 1);
    // Leaving that page again inserts its part afresh.
    if (P - 1 >= 1)
        FRanges[P - 2].Active = false;
    RestoreCaret(P - 1);
}

TksExportPlan TfrmExportWizard::PagePlan(const QByteArray& Bytes) const
{
    // The page's folder, resolved by the plan as the system resolves it, and the page
    // in it: a link in its place is refused, never written through.
    const QFileInfo Page(edtFile->text());
    TksExportPlan Plan(Page.absolutePath(), TksExportKind::BesidePage);
    Plan.AddPage(Page.fileName(), Bytes);
    return Plan;
}

void TfrmExportWizard::FinishIntegration()
{
    TksExportPlan Plan = PagePlan(EncodeHtmlPage(FPage, FEditors[FinalPage - 1]->text()));
    Plan.AddProjectFiles(FItem.get());
    if (chkImages->isChecked())
        Plan.AddImages(FImageList.get());
    // No to replacing the site's own files writes nothing, the page neither. The page
    // goes first: when it cannot be written nothing else is.
    if (!ConfirmExport(Plan, this))
        return;
    Plan.Write();
    accept();
}

void TfrmExportWizard::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        AppHelp(HelpContext());
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfrmExportWizard::done(int Result)
{
    QDialog::done(Result);
    FItem.reset();
    FImageList.reset();
}
