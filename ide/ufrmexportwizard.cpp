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
#include <QDir>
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

// The page a full path names, as the system finds it when it opens the path: its
// folder resolved name by name (a link followed before the ".." after it), its own
// name kept, so that a link in the page's place stays a link (the export refuses
// one). Empty for a path that is not a full path, names a folder, or has a folder
// the system cannot resolve.
QString SystemPagePath(const QString& Path)
{
    if (!QDir::isAbsolutePath(Path))
        return {};
    const qsizetype Slash = Path.lastIndexOf(u'/');
    const QString Name = Path.sliced(Slash + 1);
    if (Name.isEmpty() || Name == u"." || Name == u"..")
        return {};
    const KsResolvedPath Folder = ResolvePath(Slash == 0 ? QStringLiteral("/") : Path.left(Slash));
    if (Folder.State != KsResolvedPath::Resolved)
        return {};
    return AddTrailingBackslash(Folder.Path) + Name;
}

// The folder of a page's path (SystemPagePath), with its trailing "/"; empty for none.
QString PageFolder(const QString& Page)
{
    return Page.left(Page.lastIndexOf(u'/') + 1);
}

// The lines of a text (as SplitLinesKeepEnds makes them) by their offsets.
class TksLineIndex
{
public:
    explicit TksLineIndex(const QString& Text) : FSize(Text.size())
    {
        qsizetype Start = 0;
        for (const QString& Line : SplitLinesKeepEnds(Text)) {
            FStarts.push_back(Start);
            Start += Line.size();
        }
    }
    // The line (1-based) that holds the character at Offset.
    int LineOf(qsizetype Offset) const
    {
        return int(std::upper_bound(FStarts.cbegin(), FStarts.cend(), Offset) - FStarts.cbegin());
    }
    // Where Line (1-based) starts; the end of the text after the last line.
    qsizetype StartOf(int Line) const { return Line <= int(FStarts.size()) ? FStarts[size_t(Line - 1)] : FSize; }

private:
    std::vector<qsizetype> FStarts;
    qsizetype FSize;
};

// The editor's index of the character after Before, the start of its line: it
// counts characters, a pair of surrogates as one.
int EditorIndex(QStringView Before)
{
    int Index = 0;
    for (qsizetype I = 0; I < Before.size(); ++I, ++Index)
        if (Before[I].isHighSurrogate() && I + 1 < Before.size() && Before[I + 1].isLowSurrogate())
            ++I;
    return Index;
}

// Where the editor's Index stands in Line (EditorIndex the other way round).
qsizetype OffsetOfIndex(QStringView Line, int Index)
{
    qsizetype I = 0;
    for (; I < Line.size() && Index > 0; ++I, --Index)
        if (Line[I].isHighSurrogate() && I + 1 < Line.size() && Line[I + 1].isLowSurrogate())
            ++I;
    return I;
}

// A part goes into Line at Offset, splitting it, when a tag starts there after
// other markup of the line; else before the line.
bool SplitsAt(QStringView Line, qsizetype Offset)
{
    if (Offset <= 0 || Offset + 1 >= Line.size() || Line[Offset] != u'<' || Line.first(Offset).trimmed().isEmpty())
        return false;
    const QChar After = Line[Offset + 1];
    return After == u'/' || After == u'!' || (After.unicode() < 128 && After.isLetter());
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
        CreateExportTarget(FilePage, QStringLiteral("Select your HTML file :"), [this] { SelectFile(); }, true);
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
    const QString Folder = PageFolder(SystemPagePath(edtFile->text().trimmed()));
    Options.InitialDir = Folder.isEmpty() ? UserDocumentsFolder() : Folder;
    const QString FileName = KsPrompt().GetOpenFileName(Options, this);
    if (FileName.isEmpty())
        return;
    edtFile->setText(FileName);
    LoadPage(FileName);
}

void TfrmExportWizard::LoadPage(const QString& FileName)
{
    FPageLoaded = false;
    FLoadedText = FileName;
    FPagePath.clear();
    FEditors[0]->clear();
    // Read where the system finds the page, and written there again.
    const QString Path = SystemPagePath(FileName.trimmed());
    QFile File(Path);
    TksHtmlPage Page;
    if (Path.isEmpty() || !QFileInfo(Path).isFile() || !File.open(QIODevice::ReadOnly))
        return; // leaving page 0 says "Invalid HTML file"
    const QByteArray Bytes = File.readAll();
    if (!DecodeHtmlPage(Bytes, Page))
        return;
    FPage = std::move(Page);
    FPageBytes = Bytes;
    FPagePath = Path;
    FPageLoaded = true;
    for (int P = 0; P < 3; ++P) {
        FCaretShown[P] = false;
        FCarets[P] = {};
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

TfrmExportWizard::TksCaret TfrmExportWizard::DefaultCaret(const QString& Text, int Page)
{
    // The files go before "</head>", the variables and their start before "</body>".
    const QString Name = Page == 1 ? QStringLiteral("head") : QStringLiteral("body");
    for (const TksHtmlTag& Tag : ReadHtmlTags(Text))
        if (Tag.End && Tag.Name == Name) {
            const TksLineIndex Lines(Text);
            const int Line = Lines.LineOf(Tag.Start);
            return {Line, EditorIndex(QStringView(Text).sliced(Lines.StartOf(Line), Tag.Start - Lines.StartOf(Line)))};
        }
    return {};
}

QString TfrmExportWizard::WithoutPresentReferences(const QString& Part, const QString& PageText)
{
    // The files the markup loads: the scripts the browser runs from a file, and
    // the style sheets linked; not those in comments or in a script's text.
    const auto ReferencesOf = [](const QString& Text) {
        QSet<QString> Found;
        for (const TksHtmlTag& Tag : ReadHtmlTags(Text)) {
            const QStringList Rel = Tag.Value(QStringLiteral("rel")).split(u' ', Qt::SkipEmptyParts);
            if (RunsAsScript(Tag) && Tag.Has(QStringLiteral("src")))
                Found.insert(Tag.Value(QStringLiteral("src")).trimmed());
            else if (Tag.Name == u"link" && !Tag.End && Rel.contains(QStringLiteral("stylesheet"), Qt::CaseInsensitive))
                Found.insert(Tag.Value(QStringLiteral("href")).trimmed());
        }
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

// The lines of Text trimmed, without empty ones.
QStringList TrimmedLines(const QString& Text)
{
    QStringList Code;
    for (const QString& Line : SplitLines(Text)) {
        const QString Trimmed = Line.trimmed();
        if (!Trimmed.isEmpty())
            Code << Trimmed;
    }
    return Code;
}

// The text of a script the browser runs from its own text.
QString ScriptText(const QString& Text, const TksHtmlTag& Tag)
{
    return Text.sliced(Tag.TextStart, Tag.TextStop - Tag.TextStart);
}

// The code of the scripts of a part, their lines trimmed, without empty ones.
QStringList PartCode(const QString& Part)
{
    QStringList Code;
    for (const TksHtmlTag& Tag : ReadHtmlTags(Part))
        if (RunsOwnCode(Tag))
            Code << TrimmedLines(ScriptText(Part, Tag));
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
//
// A "/" where a value ends divides; anywhere else it starts a regular expression.
// A value ends with a name, a number, a literal, "]", a "++" or "--" after a value,
// the ")" of a call or a grouping (not that of if, while, for or with, after which
// a statement starts), and the "}" of an object, of an arrow function's body or of a
// function or class used as a value (not that of a block or of a declaration). A
// name after "." is a member, whatever its word; a keyword such as return, typeof,
// case, else or new is followed by an expression.
class TksScriptReader
{
public:
    explicit TksScriptReader(const QString& Code) : C(Code), N(Code.size()) { FOpen.push_back({}); }

    // The code without its comments; the text of strings, template strings and
    // regular expressions blanked (their delimiters stay, a regular expression reads
    // "/ /"), the code of a template's substitutions kept: nothing blanked ends a
    // statement or names a variable.
    QString CodeOnly()
    {
        while (I < N) {
            const QChar Ch = C[I];
            const QChar Next = I + 1 < N ? C[I + 1] : QChar();
            if (IsLineBreak(Ch)) {
                FNewLine = FLineStart = true;
                Out += Ch;
                ++I;
            } else if (Ch.isSpace()) {
                Out += Ch;
                ++I;
            } else if ((Ch == u'/' && Next == u'/') || At(u"<!--") || (FLineStart && At(u"-->"))) {
                // Line comments; "<!--", and "-->" first on its line, are line comments too.
                while (I < N && !IsLineBreak(C[I]))
                    ++I;
            } else if (Ch == u'/' && Next == u'*') {
                const qsizetype End = C.indexOf(QStringLiteral("*/"), I + 2);
                const qsizetype Stop = End < 0 ? N : End + 2;
                for (qsizetype J = I; J < Stop; ++J)
                    FNewLine = FNewLine || IsLineBreak(C[J]);
                I = Stop;
                Out += u' ';
            } else if (Ch == u'"' || Ch == u'\'') {
                // A string ends at its quote, or unclosed at the end of its line.
                for (++I; I < N && C[I] != Ch && !IsLineBreak(C[I]); ++I)
                    if (C[I] == u'\\')
                        ++I;
                if (I < N && C[I] == Ch)
                    ++I;
                Out += Ch;
                Out += Ch;
                Took(Value);
            } else if (Ch == u'`') {
                ++I;
                Out += Ch;
                ReadTemplate();
            } else if (Ch == u'/' && RegexMayStart() && SkipRegex()) {
                Out += QStringLiteral("/ /");
                Took(Value);
            } else if (Ch.isDigit() || (Ch == u'.' && Next.isDigit())) {
                ReadNumber();
            } else if (IsNameStart(Ch)) {
                ReadWord();
            } else {
                ReadPunctuator();
            }
        }
        return Out;
    }

private:
    // What the last token was, as far as what may follow it goes.
    enum TksKind {
        Start,      // nothing yet
        Value,      // a name, number, literal, "]", "++"/"--" after a value
        Keyword,    // a word of the language that is no value (FWord)
        Operator,   // any other punctuator (FWord holds it)
        CloseParen, // ")"
        CloseBrace, // "}"
        Member,     // "." or "?.": a name follows, whatever its word
    };
    // A bracket still open.
    struct TksOpen {
        QChar Bracket = u'{'; // "(", "[", "{", or "$" for a template's "${"
        bool Control = false; // "(" of if, while, for or with
        bool Block = true;    // "{" of statements (a block, a body), not of an object
        bool Value = false;   // "{" whose "}" ends a value: an object, or the body of a function as a value
        int Questions = 0;    // "?" waiting for their ":"
    };

    static bool IsLineBreak(QChar Ch)
    {
        return Ch == u'\n' || Ch == u'\r' || Ch == QChar(0x2028) || Ch == QChar(0x2029);
    }
    static bool IsNameStart(QChar Ch) { return Ch.isLetter() || Ch == u'_' || Ch == u'$' || Ch == u'#'; }
    static bool IsNamePart(QChar Ch) { return Ch.isLetterOrNumber() || Ch == u'_' || Ch == u'$' || Ch.isMark(); }
    bool At(QStringView Text) const { return QStringView(C).sliced(I).startsWith(Text); }

    void Took(TksKind Kind, const QString& Word = {}, bool Flag = false)
    {
        FStatementBefore = StatementMayStart();
        FKind = Kind;
        FWord = Word;
        FFlag = Flag;
        FNewLine = FLineStart = false;
    }

    // The words an expression follows, as it follows an operator.
    static const QSet<QString>& ExpressionWords()
    {
        static const QSet<QString> Words = {
            QStringLiteral("return"), QStringLiteral("typeof"), QStringLiteral("instanceof"), QStringLiteral("in"),
            QStringLiteral("of"),     QStringLiteral("new"),    QStringLiteral("delete"),     QStringLiteral("void"),
            QStringLiteral("throw"),  QStringLiteral("case"),   QStringLiteral("do"),         QStringLiteral("else"),
            QStringLiteral("yield"),  QStringLiteral("await"),  QStringLiteral("extends")};
        return Words;
    }

    // A regular expression may start here: not after a value.
    bool RegexMayStart() const
    {
        switch (FKind) {
        case Value:
        case Member:
            return false;
        case Keyword:
            return ExpressionWords().contains(FWord);
        case CloseParen: // of if, while, for or with
        case CloseBrace: // of a block
            return FFlag;
        default:
            return true;
        }
    }

    // A statement may start here, so that "function" and "class" declare and a "{"
    // opens a block.
    bool StatementMayStart() const
    {
        switch (FKind) {
        case Start:
            return true;
        case Operator: // ";", the "{" of a block, a label's or case's ":"
            return FWord == u";" || (FWord == u"{" && FFlag) || (FWord == u":" && FFlag);
        case Keyword:
            return FWord == u"else" || FWord == u"do" || FWord == u"export" || FWord == u"default";
        case CloseParen:
        case CloseBrace:
            return FFlag || FNewLine;
        case Value:
            return FNewLine; // a line break ends the statement before
        default:
            return false;
        }
    }

    void ReadTemplate()
    {
        while (I < N) {
            if (C[I] == u'\\') {
                I += 2;
            } else if (C[I] == u'`') {
                ++I;
                Out += u'`';
                Took(Value);
                return;
            } else if (C[I] == u'$' && I + 1 < N && C[I + 1] == u'{') {
                I += 2;
                Out += QStringLiteral("${");
                FOpen.push_back({u'$', false, false, true});
                Took(Operator, QStringLiteral("${"));
                return;
            } else {
                ++I;
            }
        }
        I = N;
        Out += u'`';
        Took(Value);
    }

    void ReadNumber()
    {
        const qsizetype Start = I;
        const auto Digits = [this] {
            while (I < N && (C[I].isLetterOrNumber() || C[I] == u'_')) {
                // An exponent's sign: "1e-5".
                const bool Exponent = (C[I] == u'e' || C[I] == u'E') && I + 2 < N
                                   && (C[I + 1] == u'+' || C[I + 1] == u'-') && C[I + 2].isDigit();
                I += Exponent ? 2 : 1;
            }
        };
        Digits();
        if (I < N && C[I] == u'.' && !(I + 1 < N && C[I + 1] == u'.')) {
            ++I;
            Digits();
        }
        Out += QStringView(C).sliced(Start, I - Start);
        Took(Value);
    }

    void ReadWord()
    {
        const qsizetype Start = I;
        for (++I; I < N && IsNamePart(C[I]);)
            ++I;
        const QString Word = C.sliced(Start, I - Start);
        Out += Word;
        // The other words that are no value: what starts a statement or a block.
        static const QSet<QString> StatementWords = {
            QStringLiteral("if"),     QStringLiteral("while"),   QStringLiteral("for"),      QStringLiteral("with"),
            QStringLiteral("try"),    QStringLiteral("finally"), QStringLiteral("export"),   QStringLiteral("default"),
            QStringLiteral("function"), QStringLiteral("class")};
        if (FKind == Member || !(ExpressionWords().contains(Word) || StatementWords.contains(Word))) {
            Took(Value, Word);
            return;
        }
        if (Word == u"await" && FKind == Keyword && FWord == u"for")
            return; // "for await (": the parenthesis is the loop's
        if (Word == u"function" || Word == u"class") {
            // Its body is the next "{" at this depth; it ends a value unless it declares.
            const bool AsyncDeclares = FKind == Value && FWord == u"async" && FStatementBefore;
            FBodies.push_back({int(FOpen.size()), !(StatementMayStart() || AsyncDeclares)});
        }
        Took(Keyword, Word);
    }

    void ReadPunctuator()
    {
        const QChar Ch = C[I];
        const QChar Next = I + 1 < N ? C[I + 1] : QChar();
        TksOpen& Top = FOpen.back();
        ++I;
        Out += Ch;
        if (Ch == u'(') {
            static const QSet<QString> Control = {QStringLiteral("if"), QStringLiteral("while"), QStringLiteral("for"),
                                                  QStringLiteral("with")};
            FOpen.push_back({u'(', FKind == Keyword && Control.contains(FWord)});
            Took(Operator, QStringLiteral("("));
        } else if (Ch == u'[') {
            FOpen.push_back({u'['});
            Took(Operator, QStringLiteral("["));
        } else if (Ch == u'{') {
            TksOpen Brace;
            if (!FBodies.empty() && FBodies.back().Depth == int(FOpen.size())) {
                Brace.Value = FBodies.back().Value;
                FBodies.pop_back();
            } else if (FKind == Operator && FWord == u"=>") {
                Brace.Value = true; // an arrow function's body
            } else {
                Brace.Block = StatementMayStart() || FKind == CloseParen || (FKind == Keyword && FWord == u"try")
                           || (FKind == Keyword && FWord == u"finally") || FKind == Value;
                Brace.Value = !Brace.Block;
            }
            FOpen.push_back(Brace);
            Took(Operator, QStringLiteral("{"), Brace.Block);
        } else if (Ch == u')' || Ch == u']' || Ch == u'}') {
            const TksOpen Closed = Top;
            if (FOpen.size() > 1)
                FOpen.pop_back();
            if (Ch == u')')
                Took(CloseParen, {}, Closed.Control);
            else if (Ch == u']')
                Took(Value);
            else if (Closed.Bracket == u'$')
                ReadTemplate(); // the template goes on after its substitution
            else
                Took(CloseBrace, {}, !Closed.Value);
        } else if (Ch == u'?' && Next == u'.' && !(I + 1 < N && C[I + 1].isDigit())) {
            Out += C[I++];
            Took(Member);
        } else if (Ch == u'?' && Next == u'?') {
            Out += C[I++];
            Took(Operator, QStringLiteral("??"));
        } else if (Ch == u'?') {
            ++Top.Questions;
            Took(Operator, QStringLiteral("?"));
        } else if (Ch == u':') {
            // A label's or a case's ":" stands among statements, outside a "?".
            const bool Label = Top.Questions == 0 && Top.Bracket == u'{' && Top.Block;
            if (Top.Questions > 0)
                --Top.Questions;
            Took(Operator, QStringLiteral(":"), Label);
        } else if (Ch == u'.' && Next == u'.' && I + 1 < N && C[I + 1] == u'.') {
            Out += QStringLiteral("..");
            I += 2;
            Took(Operator, QStringLiteral("..."));
        } else if (Ch == u'.') {
            Took(Member);
        } else if (Ch == u'=' && Next == u'>') {
            Out += C[I++];
            Took(Operator, QStringLiteral("=>"));
        } else if ((Ch == u'+' || Ch == u'-') && Next == Ch) {
            // "a++ / 2" divides: after a value the operator leaves a value.
            Out += C[I++];
            if (RegexMayStart())
                Took(Operator, QString(Ch) + Ch);
            else
                Took(Value);
        } else {
            Took(Operator, QString(Ch));
        }
    }

    // At a "/" where an expression may start: a regular expression literal, passed
    // over up to its flags. False, nothing passed, when it does not close on its line
    // (then the "/" divides).
    bool SkipRegex()
    {
        bool InClass = false;
        for (qsizetype J = I + 1; J < N && !IsLineBreak(C[J]); ++J) {
            if (C[J] == u'\\')
                ++J;
            else if (C[J] == u'[')
                InClass = true;
            else if (C[J] == u']')
                InClass = false;
            else if (C[J] == u'/' && !InClass) {
                for (++J; J < N && IsNamePart(C[J]); ++J) {
                }
                I = J;
                return true;
            }
        }
        return false;
    }

    // The body of a function or class read before it: the "{" at Depth, ending a
    // value or not.
    struct TksBody {
        int Depth;
        bool Value;
    };

    const QString& C;
    const qsizetype N;
    qsizetype I = 0;
    QString Out;
    std::vector<TksOpen> FOpen; // the brackets open, the script itself first
    std::vector<TksBody> FBodies;
    TksKind FKind = Start;
    QString FWord;                  // Keyword: its word; Operator: the punctuator; Value: the name, if one
    bool FFlag = false;             // CloseParen: of if, while, for or with; CloseBrace: of a block;
                                    // Operator "{": of a block; Operator ":": a label's or a case's
    bool FStatementBefore = false;  // a statement could start before the last token
    bool FNewLine = false;          // a line break since the last token
    bool FLineStart = true;         // nothing but blanks and comments on this line so far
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
    const QStringList Code = PartCode(Part);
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

    const QString Text = Lines.join(QString());
    const TksLineIndex LineIndex(Text);
    QList<TksLineSpan> Own, Earlier;
    QSet<QString> OwnNames, EarlierNames;
    for (const TksHtmlTag& Tag : ReadHtmlTags(Text)) {
        // A script of the page's own code (one that loads a file is no part of these).
        if (!RunsOwnCode(Tag))
            continue;
        if (!Tag.Closed)
            break; // a script without its end tag is none the wizard wrote
        const TksLineSpan Span{LineIndex.LineOf(Tag.Start), LineIndex.LineOf(Tag.Stop - 1)};
        const QStringList Script = TrimmedLines(ScriptText(Text, Tag));
        if (WithoutBlanks(Script) == WithoutBlanks(Code)) {
            Found.State = TksPartOnPage::Present;
            Found.Scripts = {Span};
            return Found;
        }
        const QString ScriptCode = CodeOnly(ScriptText(Text, Tag));
        const QSet<QString> Shared = NamesUsed(ScriptCode, Names);
        if (Shared.isEmpty())
            continue;
        // Nothing but statements the wizard writes on the names: of this part
        // (an earlier run's), or of the other parts (left alone), or of both (the
        // page's own merge of them).
        bool Wizards = true, Ours = false, Others = false;
        for (const QString& Statement : Statements(ScriptCode)) {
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
        const qsizetype LineStart = LineIndex.StartOf(Span.First), LineEnd = LineIndex.StartOf(Span.Last + 1);
        const bool OwnLines = QStringView(Text).sliced(LineStart, Tag.Start - LineStart).trimmed().isEmpty()
                           && QStringView(Text).sliced(Tag.Stop, LineEnd - Tag.Stop).trimmed().isEmpty();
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
    FCarets[Page - 1] = {Line + 1, Index};
}

void TfrmExportWizard::RestoreCaret(int Page)
{
    if (Page < 1 || Page > 3)
        return;
    QsciScintilla* Editor = FEditors[Page - 1];
    if (!FCaretShown[Page - 1]) {
        FCarets[Page - 1] = DefaultCaret(Editor->text(), Page);
        FCaretShown[Page - 1] = true;
    }
    Editor->setCursorPosition(std::max(FCarets[Page - 1].Line - 1, 0), FCarets[Page - 1].Index);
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
    if (P == 0) {
        // A path typed into the box is read now; the page read before stays as the
        // person left it in the editors.
        if (!FPageLoaded || edtFile->text() != FLoadedText)
            LoadPage(edtFile->text());
        if (!edtFile->text().trimmed().isEmpty() && !QDir::isAbsolutePath(edtFile->text().trimmed())) {
            KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Give the page's full path"), KsMsgButtons::OK, this);
            return;
        }
        if (!FPageLoaded || !QFileInfo(FPagePath).isFile()) {
            KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Invalid HTML file"), KsMsgButtons::OK, this);
            return;
        }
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
        CaretLine = std::clamp(CaretLine, 0, int(Lines.size()) - 1);
        const int Part = P - 1;
        QString Src;
        if (FItem)
            OleCheck(FItem->GetScriptPartSrc(ksScriptPart(Part), &Src));
        // A second run on the same page: files the page loads already are not loaded
        // twice, a part the page holds is not inserted again, what an earlier run
        // wrote for it with other code makes way for it when the person says so,
        // and where the page's own code uses its names nothing is inserted.
        int At = CaretLine + 1;
        bool AtCaret = true; // the part goes where the caret says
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
                AtCaret = false;
            } else {
                Src.clear();
            }
        }
        // At a tag after other markup of its line (a page's "</head>" or "</body>" on
        // the line of what comes before it) the line is split at the caret, and the
        // part goes between its halves.
        if (const qsizetype Split = AtCaret ? OffsetOfIndex(Lines[CaretLine], Index) : 0;
            Split > 0 && !SplitLines(Src).isEmpty() && SplitsAt(Lines[CaretLine], Split)) {
            Lines.insert(CaretLine + 1, Lines[CaretLine].sliced(Split));
            Lines[CaretLine] = Lines[CaretLine].left(Split) + FPage.LineEnd;
            const unsigned LineMarks = Marks[size_t(CaretLine)];
            Marks.insert(Marks.begin() + CaretLine, LineMarks);
            At = CaretLine + 2;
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
    // The page's folder as the system resolved it when the page was read (the plan
    // holds it from here), and the page in it: a link in its place is refused, never
    // written through.
    TksExportPlan Plan(PageFolder(FPagePath), TksExportKind::BesidePage);
    Plan.AddPage(FileNamePart(FPagePath), Bytes);
    return Plan;
}

void TfrmExportWizard::FinishIntegration()
{
    const QByteArray Bytes = EncodeHtmlPage(FPage, FEditors[FinalPage - 1]->text());
    TksExportPlan Plan = PagePlan(Bytes);
    Plan.AddProjectFiles(FItem.get());
    if (chkImages->isChecked())
        Plan.AddImages(FImageList.get());
    // No to replacing the site's own files writes nothing, the page neither. The page
    // goes first: when it cannot be written nothing else is.
    if (!ConfirmExport(Plan, this))
        return;
    // The files without a body that are there go.
    QStringList Deleted;
    for (const TksExportFile& File : Plan.Files())
        if (!File.Bytes && QFileInfo::exists(File.Path))
            Deleted << File.Name;
    Plan.Write();
    KsPrompt().MessageBox(KsMsgType::Information, FinishedText(Plan, Bytes, Deleted), KsMsgButtons::OK, this);
    accept();
}

QString TfrmExportWizard::FinishedText(const TksExportPlan& Plan, const QByteArray& Bytes, QStringList Deleted) const
{
    // What leaving pages 1, 2 and 3 inserted, as their captions name it.
    static const char* const Parts[3] = {"the declarations of the JavaScript files",
                                         "the declarations of the JavaScript variables",
                                         "the initialization of the JavaScript variables"};
    QStringList Inserted;
    for (int Part = 0; Part < 3; ++Part)
        if (FRanges[Part].Active)
            Inserted << QString::fromLatin1(Parts[Part]);
    const auto Listed = [](QStringList Names) {
        const QString Last = Names.takeLast();
        return Names.isEmpty() ? Last : Names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + Last;
    };
    QString Text = QStringLiteral("The page \"%1\" ").arg(FPagePath);
    if (Bytes == FPageBytes)
        Text += QStringLiteral("was left as it was: nothing was inserted.");
    else if (Inserted.isEmpty())
        Text += QStringLiteral("was written with the changes made in the wizard; nothing was inserted.");
    else
        Text += QStringLiteral("was written with %1 inserted.").arg(Listed(Inserted));
    QStringList Written;
    int Images = 0;
    for (const TksExportFile& File : Plan.Files()) {
        if (File.Path == FPagePath || !File.Bytes)
            continue;
        if (File.Name.startsWith(QStringLiteral("img/")))
            ++Images;
        else
            Written << File.Name;
    }
    if (Images > 0)
        Written << (Images == 1 ? QStringLiteral("1 image in \"img\"")
                                : QStringLiteral("%1 images in \"img\"").arg(Images));
    if (!Written.isEmpty())
        Text += QStringLiteral("\n\nWritten beside it: %1.").arg(Listed(Written));
    if (!Deleted.isEmpty())
        Text += QStringLiteral("\n\nDeleted beside it: %1.").arg(Listed(Deleted));
    return Text;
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
