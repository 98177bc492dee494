/*
 * Builds the style property TksIE6Style, whose 100 sub-properties are the CSS properties of one
 * rule, and converts its values to and from text. The X-macro table KS_CSS_ROWS expands twice. One
 * expansion forms the slot list, which fixes each sub-property's name and value kind. The other
 * forms CssRows, which the constructor reads at the same index for the group and the offered
 * values. Values are written to and read from a "caption=value|..." line, and can also be written
 * as a CSS block or read from CSS rule text. The parser strips comments first, then scans each
 * line with TksCssScanner so that braces, colons and semicolons inside quoted text are not taken
 * as syntax.
 */
#include "ksstyleprops.h"

#include "ksstrutils.h"

#include <QRegularExpression>
#include <QStringList>

#include <iterator>

namespace {

// The line break written before the closing brace of a CSS block.
const QString CRLF = QStringLiteral("\r\n");

// The rows of a CSS rule, in order: slot name (the CSS name with "_" for "-"),
// value kind, group, and for list rows the ";"-separated values offered.
#define KS_CSS_ROWS(X)                                                                                          \
    X("background_attachment", TksStyleComboProperty, "Color and Background", "scroll;fixed")                   \
    X("background_color", TksStyleColorProperty, "Color and Background", "")                                    \
    X("background_image", TksStyleComboProperty, "Color and Background", "none")                                \
    X("background_position", TksStyleComboProperty, "Color and Background", "top;center;bottom;left;right")     \
    X("background_repeat", TksStyleComboProperty, "Color and Background", "repeat-x;repeat-y;no-repeat;repeat") \
    X("border_color", TksStyleColorProperty, "Box", "")                                                         \
    X("border_style", TksStyleComboProperty, "Box", BorderStyles)                                               \
    X("border_width", TksStyleComboProperty, "Box", "thin;medium;thick")                                        \
    X("border_collapse", TksStyleComboProperty, "Box", "separate;collapse")                                     \
    X("border_bottom_color", TksStyleColorProperty, "Box", "")                                                  \
    X("border_bottom_style", TksStyleComboProperty, "Box", BorderStyles)                                        \
    X("border_bottom_width", TksStyleComboProperty, "Box", "thin;medium;thick")                                 \
    X("border_left_color", TksStyleColorProperty, "Box", "")                                                    \
    X("border_left_style", TksStyleComboProperty, "Box", BorderStyles)                                          \
    X("border_left_width", TksStyleComboProperty, "Box", "thin;medium;thick")                                   \
    X("border_right_color", TksStyleColorProperty, "Box", "")                                                   \
    X("border_right_style", TksStyleComboProperty, "Box", BorderStyles)                                         \
    X("border_right_width", TksStyleComboProperty, "Box", "thin;medium;thick")                                  \
    X("border_top_color", TksStyleColorProperty, "Box", "")                                                     \
    X("border_top_style", TksStyleComboProperty, "Box", BorderStyles)                                           \
    X("border_top_width", TksStyleComboProperty, "Box", "thin;medium;thick")                                    \
    X("bottom", TksStyleComboProperty, "Positioning", "auto")                                                   \
    X("clear", TksStyleComboProperty, "Box", "none;left;right;both")                                            \
    X("clip", TksStyleComboProperty, "Positioning", "auto")                                                     \
    X("color", TksStyleColorProperty, "Color and Background", "")                                               \
    X("cursor", TksStyleComboProperty, "", Cursors)                                                             \
    X("direction", TksStyleComboProperty, "Text", "ltr;rtl;inherit")                                            \
    X("display", TksStyleComboProperty, "Classification",                                                      \
      "none;block;inline-block;inline;table-header-group;table-footer-group;list-item")                         \
    X("float", TksStyleComboProperty, "Box", "left;right;none")                                                 \
    X("font_family", TksStyleStrProperty, "Font", "")                                                           \
    X("font_size", TksStyleComboProperty, "Font", "larger;smaller;xx-small;x-small;small;medium;large;x-large;xx-large") \
    X("font_style", TksStyleComboProperty, "Font", "normal;italic;oblique")                                     \
    X("font_variant", TksStyleComboProperty, "Font", "normal;small-caps")                                       \
    X("font_weight", TksStyleComboProperty, "Font", "normal;bolder;bold;lighter;100;200;300;400;500;600;700;800;900") \
    X("height", TksStyleComboProperty, "Positioning", "auto")                                                   \
    X("ime_mode", TksStyleComboProperty, "Text", "auto;active;inactive;disabled")                               \
    X("layout_flow", TksStyleComboProperty, "Text", "horizontal;vertical-ideographic")                          \
    X("layout_grid_char", TksStyleComboProperty, "Text", "none;auto")                                           \
    X("layout_grid_char_spacing", TksStyleComboProperty, "Text", "auto")                                        \
    X("layout_grid_line", TksStyleComboProperty, "Text", "none;auto")                                           \
    X("layout_grid_mode", TksStyleComboProperty, "Text", "both;none;line;char")                                 \
    X("layout_grid_type", TksStyleComboProperty, "Text", "loose;strict;fixed")                                  \
    X("left", TksStyleComboProperty, "Positioning", "auto")                                                     \
    X("letter_spacing", TksStyleComboProperty, "Text", "normal")                                                \
    X("line_break", TksStyleComboProperty, "Text", "normal;strict")                                             \
    X("line_height", TksStyleComboProperty, "Text", "normal")                                                   \
    X("list_style_image", TksStyleComboProperty, "Classification", "none")                                      \
    X("list_style_position", TksStyleComboProperty, "Classification", "inside;outside")                         \
    X("list_style_type", TksStyleComboProperty, "Classification",                                              \
      "disc;circle;square;decimal;lower-roman;upper-roman;lower-alpha;upper-alpha;none")                        \
    X("margin_bottom", TksStyleComboProperty, "Box", "auto")                                                    \
    X("margin_left", TksStyleComboProperty, "Box", "auto")                                                      \
    X("margin_right", TksStyleComboProperty, "Box", "auto")                                                     \
    X("margin_top", TksStyleComboProperty, "Box", "auto")                                                       \
    X("min_height", TksStyleComboProperty, "Positioning", "")                                                   \
    X("overflow", TksStyleComboProperty, "Positioning", "visible;hidden;scroll;auto")                           \
    X("overflow_x", TksStyleComboProperty, "Positioning", "visible;hidden;scroll;auto")                         \
    X("overflow_y", TksStyleComboProperty, "Positioning", "visible;hidden;scroll;auto")                         \
    X("padding", TksStyleStrProperty, "Box", "")                                                                \
    X("padding_bottom", TksStyleStrProperty, "Box", "")                                                         \
    X("padding_left", TksStyleStrProperty, "Box", "")                                                           \
    X("padding_right", TksStyleStrProperty, "Box", "")                                                          \
    X("padding_top", TksStyleStrProperty, "Box", "")                                                            \
    X("page", TksStyleComboProperty, "Printing", "auto")                                                        \
    X("page_break_after", TksStyleComboProperty, "Printing", "auto;always")                                     \
    X("page_break_before", TksStyleComboProperty, "Printing", "auto;always")                                    \
    X("position", TksStyleComboProperty, "Positioning", "absolute;relative;static")                             \
    X("right", TksStyleComboProperty, "Positioning", "auto")                                                    \
    X("ruby_align", TksStyleComboProperty, "Text",                                                             \
      "auto;left;center;right;distribute-letter;distribute-space;line-edge")                                    \
    X("ruby_overhang", TksStyleComboProperty, "Text", "auto;whitespace;none")                                   \
    X("ruby_position", TksStyleComboProperty, "Text", "above;inline")                                           \
    X("scrollbar_3dlight_color", TksStyleColorProperty, "Scrollbar", "")                                        \
    X("scrollbar_arrow_color", TksStyleColorProperty, "Scrollbar", "")                                          \
    X("scrollbar_base_color", TksStyleColorProperty, "Scrollbar", "")                                           \
    X("scrollbar_darkshadow_color", TksStyleColorProperty, "Scrollbar", "")                                     \
    X("scrollbar_face_color", TksStyleColorProperty, "Scrollbar", "")                                           \
    X("scrollbar_highlight_color", TksStyleColorProperty, "Scrollbar", "")                                      \
    X("scrollbar_shadow_color", TksStyleColorProperty, "Scrollbar", "")                                         \
    X("scrollbar_track_color", TksStyleColorProperty, "Scrollbar", "")                                          \
    X("table_layout", TksStyleComboProperty, "Box", "auto;fixed")                                               \
    X("text_align", TksStyleComboProperty, "Text", "left;right;center;justify")                                 \
    X("text_autospace", TksStyleComboProperty, "Text",                                                         \
      "none;ideograph-alpha;ideograph-numeric;ideograph-parenthesis;ideograph-space")                           \
    X("text_decoration", TksStyleComboProperty, "Text", "none;underline;overline;line-through")                 \
    X("text_indent", TksStyleComboProperty, "Text", "")                                                         \
    X("text_justify", TksStyleComboProperty, "Text",                                                           \
      "inter-word;newspaper;distribute;distribute-all-lines;inter-ideograph;auto")                              \
    X("text_kashida_space", TksStyleComboProperty, "Text", "inherit")                                           \
    X("text_overflow", TksStyleComboProperty, "Text", "ellipsis;clip")                                          \
    X("text_transform", TksStyleComboProperty, "Text", "capitalize;uppercase;lowercase;none")                   \
    X("text_underline_position", TksStyleComboProperty, "Text", "above;below")                                  \
    X("top", TksStyleComboProperty, "Positioning", "auto")                                                      \
    X("unicode_bidi", TksStyleComboProperty, "Text", "normal;embed;bidi-override")                              \
    X("vertical_align", TksStyleComboProperty, "Text", "baseline;sub;super;top;middle;bottom;text-top;text-bottom") \
    X("visibility", TksStyleComboProperty, "Positioning", "visible;hidden;inherit")                             \
    X("white_space", TksStyleComboProperty, "Text", "normal;nowrap;pre")                                        \
    X("width", TksStyleComboProperty, "Positioning", "auto")                                                    \
    X("word_break", TksStyleComboProperty, "Text", "normal;break-all;keep-all")                                 \
    X("word_spacing", TksStyleComboProperty, "Text", "normal")                                                  \
    X("word_wrap", TksStyleComboProperty, "Text", "normal;break-word")                                          \
    X("writing_mode", TksStyleComboProperty, "Text", "lr-tb;tb-rl")                                             \
    X("z_index", TksStyleComboProperty, "Positioning", "auto")                                                  \
    X("zoom", TksStyleComboProperty, "Box", "normal")

// These names appear in the rows above but are replaced only where KS_CSS_ROWS is expanded, so
// they must stay defined above the CssRows table, where the rows become strings.
#define BorderStyles "none;solid;double;groove;ridge;inset;outset;dotted;dashed"
#define Cursors                                                                                                 \
    "auto;all-scroll;col-resize;crosshair;default;hand;help;move;no-drop;not-allowed;pointer;progress;"        \
    "row-resize;text;vertical-text;wait;e-resize;ne-resize;nw-resize;n-resize;se-resize;sw-resize;s-resize;"   \
    "w-resize"

struct TksCssRow {
    const char* Group;
    const char* Values;
};

#define KS_CSS_ROW(Name, Class, Group, Values) {Group, Values},
// An empty Values string gives a combo row no offered values, and an empty Group, as for cursor,
// passes an empty group.
const TksCssRow CssRows[] = {KS_CSS_ROWS(KS_CSS_ROW)};
#undef KS_CSS_ROW

// A position in a line outside any quoted text, found by scanning it; quotes
// ("..." and '...') may hold a backslash escape.
class TksCssScanner
{
public:
    // Feeds one character; answers true when it stands outside quotes.
    bool Outside(QChar C)
    {
        // The character right after a backslash inside quotes counts as quoted whatever it is;
        // this is how "a\"b" keeps its inner quote from closing the text.
        if (FEscape) {
            FEscape = false;
            return false;
        }
        // Outside quotes, either quote character opens quoted text, and the opening quote itself
        // counts as inside.
        if (FQuote.isNull()) {
            if (C == u'"' || C == u'\'') {
                FQuote = C;
                return false;
            }
            return true;
        }
        // A backslash escapes only inside quotes, and only the quote that opened the run closes
        // it, so 'it"s' stays one quoted run. The closing quote also counts as inside.
        if (C == u'\\')
            FEscape = true;
        else if (C == FQuote)
            FQuote = QChar();
        return false;
    }

private:
    // Null while outside quotes; otherwise the quote character that opened the current run.
    QChar FQuote;
    bool FEscape = false;
};

// Text with every /*...*/ comment outside quotes removed; the line breaks a
// comment held are kept, so lines stay where they were. An open comment runs to
// the end.
QString RemoveCssComments(const QString& Text)
{
    QString Result;
    Result.reserve(Text.size());
    TksCssScanner Scanner;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text.at(I);
        if (C == u'/' && I + 1 < Text.size() && Text.at(I + 1) == u'*' && Scanner.Outside(C)) {
            qsizetype End = Text.indexOf(QStringLiteral("*/"), I + 2);
            if (End < 0)
                End = Text.size();
            for (qsizetype J = I + 2; J < End; ++J)
                if (Text.at(J) == u'\r' || Text.at(J) == u'\n')
                    Result += Text.at(J);
            I = End + 1;
            continue;
        }
        // Every kept character goes through the scanner so that the quote state stays current.
        Scanner.Outside(C);
        Result += C;
    }
    return Result;
}

// Position of the first Ch of Line outside quotes; -1 when none.
qsizetype IndexOutsideQuotes(const QString& Line, QChar Ch)
{
    TksCssScanner Scanner;
    // Quote characters themselves are never matched, because the scanner counts them as inside.
    for (qsizetype I = 0; I < Line.size(); ++I)
        if (Scanner.Outside(Line.at(I)) && Line.at(I) == Ch)
            return I;
    return -1;
}

// The declarations of a line: split at ";" outside quotes and parentheses.
QStringList SplitDeclarations(const QString& Line)
{
    QStringList Parts;
    TksCssScanner Scanner;
    // Depth counts open parentheses outside quotes, so a ";" inside url(...) does not split the
    // line; a ")" with none open is ignored.
    int Depth = 0;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Line.size(); ++I) {
        const QChar C = Line.at(I);
        if (!Scanner.Outside(C))
            continue;
        if (C == u'(')
            ++Depth;
        else if (C == u')' && Depth > 0)
            --Depth;
        else if (C == u';' && Depth == 0) {
            Parts << Line.mid(Start, I - Start);
            Start = I + 1;
        }
    }
    // The text after the last ";" is always added. So "a:1;" gives "a:1" and an empty part, a line
    // with no ";" gives itself, and ParseCss skips parts without a colon. Example: "background:
    // url(a;b); color: red" gives "background: url(a;b)" and " color: red".
    Parts << Line.mid(Start);
    return Parts;
}

} // namespace

// Slot lists for the three value kinds, then, for TksIE6Style, one {name, ksSlot<Class>} entry per
// KS_CSS_ROWS row in table order. That order is the sub-property index the constructor uses to
// read CssRows.
KS_PROPERTY_SLOTS(TksStyleStrProperty)
KS_PROPERTY_SLOTS(TksStyleColorProperty)
KS_PROPERTY_SLOTS(TksStyleComboProperty)

#define KS_CSS_SLOT(Name, Class, Group, Values) {Name, ksSlot<Class>},
KS_PROPERTY_SLOTS(TksIE6Style, KS_CSS_ROWS(KS_CSS_SLOT))
#undef KS_CSS_SLOT

TksStyleStrProperty::TksStyleStrProperty(const TksCreateArgs& Args) : TksStrProperty(Args)
{
    // All three style value kinds set the same Quotes description: a single space before and
    // nothing after.
    Describe().Quotes(QStringLiteral(" "), QString());
}

TksStyleColorProperty::TksStyleColorProperty(const TksCreateArgs& Args) : TksColorProperty(Args)
{
    Describe().Quotes(QStringLiteral(" "), QString());
}

TksStyleComboProperty::TksStyleComboProperty(const TksCreateArgs& Args) : TksComboProperty(Args)
{
    Describe().Quotes(QStringLiteral(" "), QString());
}

TksIE6Style::TksIE6Style(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Catches a change in the row count at compile time, so this number must change together with
    // the table.
    static_assert(std::size(CssRows) == 100, "a CSS rule offers 100 properties");
    for (int I = 0; I < SubPropertyCount(); ++I) {
        TksBaseProperty* S = SubProperty(I);
        // The CSS name is the slot name with "_" turned into "-", so "border_top_width" becomes
        // "border-top-width". It serves as both caption and script key, which are what
        // ReadStyleText and ParseCss look up.
        const QString CssName = QString(SlotName(I)).replace(u'_', u'-');
        TksSlotSetter Setter(*S);
        Setter.Caption(CssName).ScriptKey(CssName).Group(QString::fromLatin1(CssRows[I].Group));
        // The Values column is read for combo rows only, and each combo row also gets
        // NonFixedCMB(true).
        if (dynamic_cast<TksStyleComboProperty*>(S))
            Setter.SelectValues(QString::fromLatin1(CssRows[I].Values)).NonFixedCMB(true);
    }
}

std::unique_ptr<TksIE6Style> TksIE6Style::CreateModel()
{
    // The ";" item separator is set on the new model after construction, not in the constructor.
    std::unique_ptr<TksIE6Style> Style = ksNewProperty<TksIE6Style>(nullptr, 99999, 0);
    Style->EditDesc().ItemSeparator = QStringLiteral(";");
    return Style;
}

QString TksIE6Style::WriteStyleText() const
{
    QStringList Pieces;
    for (int I = 0; I < SubPropertyCount(); ++I) {
        const TksBaseProperty* S = SubProperty(I);
        // Properties that are empty, or whose text is only spaces, are left out; color values go
        // through ColorValueText instead of being trimmed.
        if (S->IsEmpty())
            continue;
        const QString Value = S->Desc().ValueKind == vkColor ? ColorValueText(S->GetValue()) : S->GetValue().trimmed();
        if (Value.isEmpty())
            continue;
        // Pieces follow table order, for example "text-align=center|width=10px" when only those
        // two properties are set.
        Pieces << S->GetCaption() + u'=' + Value;
    }
    return Pieces.join(u'|');
}

void TksIE6Style::ReadStyleText(const QString& Text)
{
    // All values are cleared first, so any property the text does not mention ends empty; an empty
    // text clears everything.
    ClearValues();
    // Empty pieces, as from "||" or a "|" at either end, are dropped.
    const QStringList Pieces = Text.split(u'|', Qt::SkipEmptyParts);
    for (const QString& Piece : Pieces) {
        // The piece is split at the first "=", so a value may itself hold "="; a piece without
        // one, or with an unknown caption, is skipped.
        const qsizetype Eq = Piece.indexOf(u'=');
        if (Eq < 0)
            continue;
        if (TksBaseProperty* S = FindByCaption(Piece.left(Eq)))
            S->SetValue(Piece.mid(Eq + 1));
    }
}

QString TksIE6Style::WriteCssBlock() const
{
    // The text opens with " {" so a selector can be put in front of it, and it ends with CRLF and
    // "}".
    return (QStringLiteral(" {") + WriteSubPropertiesScript(0, nullptr) + CRLF + QChar(u'}')).ToString();
}

bool TksIE6Style::HasNoValues() const
{
    // Follows WriteStyleText, so a property holding only spaces counts as having no value.
    return WriteStyleText().isEmpty();
}

QString TksIE6Style::ParseCss(const QString& Text)
{
    // Values are cleared first, and whatever the text does not set ends empty. The answer is the
    // rule's selector without leading dots, or empty when no "{" is found.
    ClearValues();
    QString Name;
    const auto Selector = [](const QString& Line) {
        // Leading dots are removed after trimming, so " ..note" gives "note".
        const QString Trimmed = Line.trimmed();
        qsizetype Dots = 0;
        while (Dots < Trimmed.size() && Trimmed.at(Dots) == u'.')
            ++Dots;
        return Trimmed.mid(Dots);
    };
    // Comments are removed before the split so that one spanning several lines goes whole; CRLF,
    // CR and LF each end a line.
    const QStringList Lines = RemoveCssComments(Text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype Index = 0; Index < Lines.size(); ++Index) {
        QString Line = Lines.at(Index);
        // An unquoted "}" ends the rule after the text before it.
        const qsizetype Close = IndexOutsideQuotes(Line, u'}');
        // Because the line is cut at "}" first, a "{" after it on the same line is never seen.
        if (Close >= 0)
            Line.truncate(Close);
        // An unquoted "{" opens the declarations; a selector before it on its line
        // is the name, else the nearest earlier line that is neither empty nor "{".
        if (const qsizetype Open = IndexOutsideQuotes(Line, u'{'); Open >= 0) {
            Name = Selector(Line.left(Open));
            // The search keeps going back while a candidate yields an empty name, for instance a
            // line holding only ".". A first line that is "{" with nothing above it gives an empty
            // name.
            for (qsizetype Back = Index - 1; Name.isEmpty() && Back >= 0; --Back) {
                const QString Candidate = Lines.at(Back).trimmed();
                if (!Candidate.isEmpty() && Candidate != u'{')
                    Name = Selector(Candidate);
            }
            // Declarations that follow "{" on the same line are read below.
            Line = Line.mid(Open + 1);
        }
        // Lines before any "{" are read as declarations too, so text without braces sets
        // properties from bare "name: value" lines, and a selector line without a colon adds
        // nothing.
        if (!Line.trimmed().isEmpty()) {
            for (const QString& Declaration : SplitDeclarations(Line)) {
                // The first colon splits, so "background-image: url(a:b)" keeps the later colon in
                // its value.
                const qsizetype Colon = Declaration.indexOf(u':');
                if (Colon < 0)
                    continue;
                const QString PropName = Declaration.left(Colon).trimmed();
                QString Value = Declaration.mid(Colon + 1).trimmed();
                // Trailing semicolons are chopped and spaces trimmed again; a declaration with an
                // empty name or value is skipped.
                while (Value.endsWith(u';'))
                    Value.chop(1);
                Value = Value.trimmed();
                if (PropName.isEmpty() || Value.isEmpty())
                    continue;
                // The property is looked up by name, then by caption, then by script key. The
                // first match takes the value, and an unknown property is dropped; "font-size" is
                // found through its caption at the latest.
                TksBaseProperty* S = FindByName(PropName);
                if (!S)
                    S = FindByCaption(PropName);
                if (!S)
                    S = FindByScriptKey(PropName);
                if (S)
                    S->SetValue(Value);
            }
        }
        // Only the first rule is read: the line holding its "}" is the last one parsed, after the
        // text before the brace has been applied.
        if (Close >= 0)
            break;
    }
    return Name;
}
