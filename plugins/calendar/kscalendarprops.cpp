// The calendar model.
#include "kscalendarprops.h"

#include "ksbaseplugin_tlb.h"
#include "kspaths.h"
#include "ksscriptwriter.h"
#include "ksstrutils.h"

namespace {

// What a slot starts with: its value, its default (nullptr: empty) and its hint
// (nullptr: none).
struct TksCalendarSlot {
    // Read as Latin-1 and looked up with Slot() on the owner or array, so it must match a slot
    // name listed in the KS_PROPERTY_SLOTS table of that type.
    const char* Name;
    // ApplySlots falls back to Default when this is nullptr; ApplyElements passes it to fromUtf8
    // unchecked, so each element entry gives one.
    const char* Value;
    // Only ApplySlots reads this; ApplyElements ignores it.
    const char* Default;
    const char* Hint;
};

// For each entry the default is set before the value, and a missing value falls back to the
// default. For example, {"Opacity", nullptr, "100"} gets default 100 and value 100, while {"Css",
// nullptr, nullptr} keeps what its own type gives it. Slots not named in the list are left
// untouched.
void ApplySlots(const TksBaseProperty& Owner, std::initializer_list<TksCalendarSlot> Slots)
{
    for (const TksCalendarSlot& S : Slots) {
        TksSlotSetter Setter = Owner.Slot(QString::fromLatin1(S.Name));
        if (S.Default)
            Setter.DefaultValue(QString::fromUtf8(S.Default));
        // Value wins over Default; with neither given, no value is set here at all.
        if (S.Value)
            Setter.Value(QString::fromUtf8(S.Value));
        else if (S.Default)
            Setter.Value(QString::fromUtf8(S.Default));
        if (S.Hint)
            Setter.Description(QString::fromUtf8(S.Hint));
    }
}

// An array's elements in slot order: each starts with a random default, which no
// entered value equals, then its value; the hints go with them.
void ApplyElements(TksArrayProperty& Array, bool Quoted, std::initializer_list<TksCalendarSlot> Elements)
{
    // Both array-wide settings go through setters built over the array itself, before any element
    // is touched.
    TksSlotSetter(Array).Compact();
    if (Quoted)
        TksSlotSetter(Array).Quotes(QStringLiteral("\""), QStringLiteral("\""));
    for (const TksCalendarSlot& E : Elements) {
        TksSlotSetter Setter = Array.Slot(QString::fromLatin1(E.Name));
        // NoRealDefault comes before Value in the chain, so the element's value is set after its
        // default.
        Setter.NoRealDefault().Value(QString::fromUtf8(E.Value));
        if (E.Hint)
            Setter.Description(QString::fromUtf8(E.Hint));
    }
}

} // namespace

// The image property is listed with no slots of its own.
KS_PROPERTY_SLOTS(TksCalendarImageProperty)

KS_PROPERTY_SLOTS(TksCalendarHeaderProperty,
    {"Type_", ksSlot<TksComboProperty>},
    {"Css", ksSlot<TksStyleProperty>},
    {"YearRange", ksSlot<TksCalendarYearRange>},
    {"ImgNextm", ksSlot<TksCalendarImageProperty>},
    {"ImgPrevm", ksSlot<TksCalendarImageProperty>},
    {"ImgNexty", ksSlot<TksCalendarImageProperty>},
    {"ImgPrevy", ksSlot<TksCalendarImageProperty>})

KS_PROPERTY_SLOTS(TksCalendarYearRange,
    {"StartYear", ksSlot<TksIntProperty>},
    {"EndYear", ksSlot<TksIntProperty>})

KS_PROPERTY_SLOTS(TksCalendarMonthnamesProperty,
    {"January", ksSlot<TksStrProperty>},
    {"February", ksSlot<TksStrProperty>},
    {"March", ksSlot<TksStrProperty>},
    {"April", ksSlot<TksStrProperty>},
    {"May", ksSlot<TksStrProperty>},
    {"June", ksSlot<TksStrProperty>},
    {"July", ksSlot<TksStrProperty>},
    {"August", ksSlot<TksStrProperty>},
    {"September", ksSlot<TksStrProperty>},
    {"October", ksSlot<TksStrProperty>},
    {"November", ksSlot<TksStrProperty>},
    {"December", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksCalendarDaynamesProperty,
    {"Sunday", ksSlot<TksStrProperty>},
    {"Monday", ksSlot<TksStrProperty>},
    {"Tuesday", ksSlot<TksStrProperty>},
    {"Wednesday", ksSlot<TksStrProperty>},
    {"Thursday", ksSlot<TksStrProperty>},
    {"Friday", ksSlot<TksStrProperty>},
    {"Saturday", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksCalendarTxtProperty,
    {"PrevYear", ksSlot<TksStrProperty>},
    {"PrevMonth", ksSlot<TksStrProperty>},
    {"NextMonth", ksSlot<TksStrProperty>},
    {"NextYear", ksSlot<TksStrProperty>},
    {"Apply", ksSlot<TksStrProperty>})

KS_PROPERTY_SLOTS(TksCalendarFormat,
    {"Firstday", ksSlot<TksIntProperty>},
    {"Dtype", ksSlot<TksComboProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Windoww", ksSlot<TksIntProperty>},
    {"Windowh", ksSlot<TksIntProperty>},
    {"Border_width", ksSlot<TksIntProperty>},
    {"Border_color", ksSlot<TksColorProperty>},
    {"Multi", ksSlot<TksBoolProperty>},
    {"Spr", ksSlot<TksStrProperty>},
    {"Dn_css", ksSlot<TksStyleProperty>},
    {"Cd_css", ksSlot<TksStyleProperty>},
    {"Tw_css", ksSlot<TksStyleProperty>},
    {"Wd_css", ksSlot<TksStyleProperty>},
    {"We_css", ksSlot<TksStyleProperty>},
    {"Wdom_css", ksSlot<TksStyleProperty>},
    {"Weom_css", ksSlot<TksStyleProperty>},
    {"Highlight_css", ksSlot<TksStyleProperty>},
    {"Preview_css", ksSlot<TksStyleProperty>},
    {"Time_css", ksSlot<TksStyleProperty>},
    {"Headerstyle", ksSlot<TksCalendarHeaderProperty>},
    {"Monthnames", ksSlot<TksCalendarMonthnamesProperty>},
    {"Daynames", ksSlot<TksCalendarDaynamesProperty>},
    {"Txt", ksSlot<TksCalendarTxtProperty>},
    {"ImgApply", ksSlot<TksCalendarImageProperty>},
    {"Preview", ksSlot<TksBoolProperty>},
    {"Showtime", ksSlot<TksBoolProperty>},
    {"Opacity", ksSlot<TksIntProperty>},
    {"Template_path", ksSlot<TksStrProperty>},
    {"Img_path", ksSlot<TksStrProperty>})

TksCalendarImageProperty::TksCalendarImageProperty(const TksCreateArgs& Args) : TksImageProperty(Args)
{
    // Written as text (ScriptTextLiteral), without the image folder of other pictures.
    SetKind(ptImage, vkText);
}

// Writes the file-name part of the entered text, quoted, as FileNamePart returns it. A text whose
// file-name part is empty writes nothing at all rather than an empty quoted literal.
TksScriptText TksCalendarImageProperty::ScriptTextLiteral(const QString& Text) const
{
    const QString Name = FileNamePart(Text);
    return Name.isEmpty() ? TksScriptText() : QuoteLiteral(Name);
}

TksCalendarHeaderProperty::TksCalendarHeaderProperty(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // The slot named "Type_" is shown as "Type" and written to the script under the key "Type".
    // This runs before ApplySlots, which then adds the hint to the same slot.
    Slot("Type_").Caption(QStringLiteral("Type")).ScriptKey(QStringLiteral("Type"))
        .SelectValues(QStringLiteral("buttons;comboboxes"));
    ApplySlots(*this, {
        {"Type_", nullptr, nullptr,
         "Type of the header controls may be: \"\", \"buttons\" or \"comboboxes\". By default it is \"\" "
         "(optional)."},
        {"Css", nullptr, nullptr, "Css class for header (optional)"},
        {"YearRange", nullptr, nullptr, "Year range"},
        {"ImgNextm", nullptr, nullptr, "Image name for next month button (optional)"},
        {"ImgPrevm", nullptr, nullptr, "Image name for previous month button (optional)"},
        {"ImgNexty", nullptr, nullptr, "Image name for next year button (optional)"},
        {"ImgPrevy", nullptr, nullptr, "Image name for previous year button (optional)"},
    });
}

TksCalendarYearRange::TksCalendarYearRange(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    // Not quoted, so the two years are written as bare numbers, starting at 2004 and 2007.
    ApplyElements(*this, false, {{"StartYear", "2004", nullptr, nullptr}, {"EndYear", "2007", nullptr, nullptr}});
}

TksCalendarMonthnamesProperty::TksCalendarMonthnamesProperty(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    ApplyElements(*this, true, {
        {"January", "January", nullptr, "January month name"},
        {"February", "February", nullptr, "February month name"},
        {"March", "March", nullptr, "March month name"},
        {"April", "April", nullptr, "April month name"},
        {"May", "May", nullptr, "May month name"},
        {"June", "June", nullptr, "June month name"},
        {"July", "July", nullptr, "July month name"},
        {"August", "August", nullptr, "August month name"},
        {"September", "September", nullptr, "September month name"},
        {"October", "October", nullptr, "October month name"},
        {"November", "November", nullptr, "November month name"},
        {"December", "December", nullptr, "December month name"},
    });
}

// Takes a value only for a string-valued key whose name matches a month index from 0 to
// SubPropertyCount() - 1. For example, key "0" sets January and "11" sets December, while "12",
// "Jan" or "01" match nothing and are skipped, as is a key whose value is a number.
void TksCalendarMonthnamesProperty::ImportFromJSObject(const TksJSObjectView& JSObject)
{
    for (const QString& Key : JSObject.PropertyNames()) {
        if (JSObject.TypeOf(Key) != TksJSObjectView::jsString)
            continue;
        for (int Month = 0; Month < SubPropertyCount(); ++Month)
            if (IsSameText(Key, QString::number(Month))) {
                SubProperty(Month)->SetValue(JSObject.ValueAsText(Key));
                // A key names at most one month, so the search stops at the first match.
                break;
            }
    }
}

TksCalendarDaynamesProperty::TksCalendarDaynamesProperty(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    ApplyElements(*this, true, {
        {"Sunday", "Su", nullptr, "Sunday name"},
        {"Monday", "Mo", nullptr, "Monday name"},
        {"Tuesday", "Tu", nullptr, "Tuesday name"},
        {"Wednesday", "We", nullptr, "Wednesday name"},
        {"Thursday", "Th", nullptr, "Thursday name"},
        {"Friday", "Fr", nullptr, "Friday name"},
        {"Saturday", "Sa", nullptr, "Saturday name"},
    });
}

TksCalendarTxtProperty::TksCalendarTxtProperty(const TksCreateArgs& Args) : TksArrayProperty(Args)
{
    ApplyElements(*this, true, {
        {"PrevYear", "Previous year", nullptr, nullptr},
        {"PrevMonth", "Previous month", nullptr, nullptr},
        {"NextMonth", "Next month", nullptr, nullptr},
        {"NextYear", "Next year", nullptr, nullptr},
        {"Apply", "Apply", nullptr, nullptr},
    });
}

// The hints fill in after the Dtype list is set up. The PRO check comes last, so hidden slots
// still receive their values and hints.
TksCalendarFormat::TksCalendarFormat(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // The four formats are the choices offered in the list.
    Slot("Dtype").SelectValues(QStringLiteral("MM/dd/yyyy;dd/MM/yyyy;dd-MM-yyyy;dd.MM.yyyy")).NonFixedCMB();
    // Slots missing from this list, such as Spr, Txt and ImgApply, keep only what their own types
    // give them. Dtype starts at "MM/dd/yyyy", the first of the listed formats.
    ApplySlots(*this, {
        {"Firstday", "0", nullptr,
         "First day in week (optional), 0 - Sunday, 1 - Monday. etc. Possible values are 0, 1, 2, 3, 4, 5, 6."},
        {"Dtype", "MM/dd/yyyy", nullptr, "Output date format (required), MM-month, dd-date, yyyy-year, HH-hours"},
        {"Width", "250", nullptr, "Width of the calendar table (required)"},
        {"Windoww", "270", nullptr, "Width of the calendar window (required)"},
        {"Windowh", "170", nullptr, "Height of the calendar window (required)"},
        {"Border_width", "0", nullptr, "Border of the table (optional), default value is 0"},
        {"Border_color", nullptr, nullptr,
         "Color of the border (optional). Can be specified using either RGB palette (#RRGGBB) or text value "
         "(\"black\", \"white\" etc.)."},
        {"Multi", nullptr, "false", nullptr},
        {"Dn_css", nullptr, nullptr, "CSS class for week day names (optional)"},
        {"Cd_css", nullptr, nullptr, "CSS class for current day (optional)"},
        {"Tw_css", nullptr, nullptr, "CSS class for current week (optional)"},
        {"Wd_css", nullptr, nullptr, "CSS class for work days in current month (optional)"},
        {"We_css", nullptr, nullptr, "CSS class for weekend days in current month (optional)"},
        {"Wdom_css", nullptr, nullptr, "CSS class for work days in other months (optional)"},
        {"Weom_css", nullptr, nullptr, "class for weekend days in other months (optional)"},
        {"Highlight_css", nullptr, nullptr,
         "CSS class for highlight active date (optional), that is source for event mouseOver"},
        {"Preview_css", nullptr, nullptr, "CSS class for preview area (optional)"},
        {"Time_css", nullptr, nullptr, "CSS class for time area or container (optional)"},
        {"Headerstyle", nullptr, nullptr,
         "Header style section (required). It defines style for calendar's header and all its elements."},
        {"Monthnames", nullptr, nullptr, "Array with month names (required)"},
        {"Daynames", nullptr, nullptr, "Array with week day names (required)"},
        {"Preview", nullptr, "false", "It indicates is preview area will show (optional), by default is false"},
        {"Showtime", nullptr, "false", "It indicates is time area will show (optional), by default is false"},
        {"Opacity", nullptr, "100", "Opacity"},
        {"Template_path", nullptr, nullptr, "URL - path to template folder. Uses for non inline calendar (optional)"},
        {"Img_path", nullptr, nullptr,
         "URL - path to image folder. Uses when header types is buttons and img* properties set (optional)"},
    });
    // The PRO edition's settings: no row in the inspector and nothing in the script.
    if (!IsCalendarPro(ProFlag))
        for (const char* Name : {"Highlight_css", "Preview_css", "Opacity"})
            Slot(QString::fromLatin1(Name)).IsVisible(false).NoScript();
}

// At level 0 the base class's lines come back unchanged. At any deeper level, lines that are not
// empty are wrapped in a block opened with "{" at that level. An empty result stays empty, so no
// empty braces are written.
TksScriptText TksCalendarFormat::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    TksScriptText Lines = TksSubItemProperty::WriteSubPropertiesScript(Level, VarList);
    return Level > 0 && !Lines.isEmpty() ? ScriptBlock(QStringLiteral("{"), std::move(Lines), Level) : Lines;
}

// ---------------------------------------------------------------------------------------
// Files of the page

namespace {

QString CalendarLibraryFile(int ProFlag)
{
    // ProFlag picks between the PRO and the standard script library; IsCalendarPro decides which.
    return IsCalendarPro(ProFlag) ? QStringLiteral("kestrovacalendarpro.js") : QStringLiteral("kestrovacalendarstd.js");
}

} // namespace

QStringList CalendarSupportFiles(int ProFlag)
{
    // The library file first, then index.html.
    return {CalendarLibraryFile(ProFlag), QStringLiteral("index.html")};
}

// Adds one line that opens c1 on page load, placed before the last closing body tag, or at the end
// when there is none. A page that already holds that exact line comes back unchanged, so calling
// this twice still gives one line.
QByteArray CalendarPreviewPage(const QByteArray& Page)
{
    static const QByteArray Line =
        QByteArrayLiteral("<script>window.addEventListener(\"load\", function () { c1.open(); });</script>\r\n");
    if (Page.contains(Line))
        return Page;
    QByteArray Result = Page;
    // The search runs on a lower-cased copy so that "</BODY>" matches too. Lower-casing a
    // QByteArray keeps its length, so the index found there is valid in Result. lastIndexOf puts
    // the line before the last tag rather than any earlier one.
    const qsizetype End = Page.toLower().lastIndexOf("</body>");
    // A negative End means no tag was found, so the line goes at the very end.
    Result.insert(End < 0 ? Page.size() : End, Line);
    return Result;
}

// Returns the HTML of one page part, its lines joined with KsScriptLineBreak. A part not handled
// here gives empty text, since an empty list joins to "".
QString CalendarScriptPartSrc(int Part, int ProFlag)
{
    auto Library = [](const QString& File) {
        // Builds a script tag that loads File by src.
        return QStringLiteral("<script language=\"javascript\" src=\"") + File + QStringLiteral("\"></script>");
    };
    QStringList Lines;
    switch (Part) {
    case spFileDefinition:
        // The stylesheet, then the calendar library chosen by ProFlag, then the main script. Both
        // scripts must come before the part that calls new KestrovaCalendar.
        Lines = {QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">"),
                 Library(CalendarLibraryFile(ProFlag)), Library(QString::fromLatin1(KS_CALENDAR_MAIN_SCRIPT))};
        break;
    case spVarDefinition:
        // Creates c1 from CalendarDef; the create part and the load line from CalendarPreviewPage
        // both use this same variable name.
        Lines = {QStringLiteral("<script language=\"javascript\">"),
                 QStringLiteral("  var c1 = new KestrovaCalendar(CalendarDef);"), QStringLiteral("</script>")};
        break;
    case spCreateDefinition:
        // Builds the calendar inside the element with id "id1", so the page must contain an
        // element with that id.
        Lines = {QStringLiteral("<script>"), QStringLiteral("  c1.create(document,\"id1\");"),
                 QStringLiteral("</script>")};
        break;
    default:
        break;
    }
    return Lines.join(KsScriptLineBreak);
}
