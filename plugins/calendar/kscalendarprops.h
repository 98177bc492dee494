#pragma once
// The calendar model: the property classes behind the one kind of node of the
// calendar designer's object tree ("CLevel", root TksCalendarFormat at level 0),
// and the files and page parts of the calendar's page.
//
// Each class declares its slots in kscalendarprops.cpp and sets captions, keys,
// defaults, starting values, choice lists and hints in its constructor. The
// edition comes in as the ProFlag of creation (1 PRO, 0 standard): the standard
// calendar neither shows nor writes Highlight_css, Preview_css and Opacity,
// whatever a project file or an imported script gives them.
//
// The four arrays (year range, month names, day names, texts) start each element
// with a random default, so every element counts as changed: a new calendar writes
// and saves them all. The month names read an imported script's array by index,
// strings only (TksCalendarMonthnamesProperty); the others use the framework's
// array import, whose number elements take only integers.
//
// How the designer uses it
// ------------------------
//   - a node's set: CreateProperty<TksCalendarFormat>(0, ProFlag);
//   - WriteMainScript: GenerateDefinitionScript with KS_CALENDAR_DEFINITION_HEADER
//     and KS_CALENDAR_DEFINITION_VARIABLE (nested nodes go into an "items" list);
//   - GetMainScriptFileName, FillSupportFiles and GetScriptPartSrc: KS_CALENDAR_MAIN_SCRIPT,
//     CalendarSupportFiles and CalendarScriptPartSrc.
#include "ksproperties.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// True for the PRO edition's ProFlag.
inline bool IsCalendarPro(int ProFlag)
{
    return ProFlag > 0;
}

// A picture of the calendar (the header's buttons, Apply): the script gets the
// picture's file name alone, and the page looks for it in img_path (the img folder
// when that is empty), so a folder given there is added once.
class TksCalendarImageProperty : public TksImageProperty
{
    KS_PROPERTY_CLASS(TksCalendarImageProperty, TksImageProperty)
public:
    explicit TksCalendarImageProperty(const TksCreateArgs& Args);
    TksScriptText ScriptTextLiteral(const QString& Text) const override;
};

// "headerstyle": the header's look and controls.
class TksCalendarHeaderProperty : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksCalendarHeaderProperty, TksSubItemProperty)
public:
    explicit TksCalendarHeaderProperty(const TksCreateArgs& Args);
};

// "yearrange": [first year, last year] of the header's year list, numbers.
class TksCalendarYearRange : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksCalendarYearRange, TksArrayProperty)
public:
    explicit TksCalendarYearRange(const TksCreateArgs& Args);
};

// "monthnames": the twelve month names, January first.
class TksCalendarMonthnamesProperty : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksCalendarMonthnamesProperty, TksArrayProperty)
public:
    explicit TksCalendarMonthnamesProperty(const TksCreateArgs& Args);
    // Members "0" to "11" holding strings set January to December; anything else
    // is skipped, and months the script leaves out keep their names.
    void ImportFromJSObject(const TksJSObjectView& JSObject) override;
};

// "daynames": the seven day names, Sunday first.
class TksCalendarDaynamesProperty : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksCalendarDaynamesProperty, TksArrayProperty)
public:
    explicit TksCalendarDaynamesProperty(const TksCreateArgs& Args);
};

// "txt": the titles of the header's buttons and the caption of Apply.
class TksCalendarTxtProperty : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TksCalendarTxtProperty, TksArrayProperty)
public:
    explicit TksCalendarTxtProperty(const TksCreateArgs& Args);
};

// Root of a "CLevel" node: the whole calendar definition. A nested node's calendar
// (written above level 0) is a block "{ ... }" of its "items" list.
class TksCalendarFormat : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksCalendarFormat, TksSubItemProperty)
public:
    explicit TksCalendarFormat(const TksCreateArgs& Args);
    TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const override;
};

// ---------------------------------------------------------------------------------------
// The object tree, the definition and the page

// Element name of the project file and code of the object-tree node.
inline constexpr const char* KS_CALENDAR_LEVEL_CODE = "CLevel";
inline constexpr int KS_CALENDAR_LEVEL_TYPE = 0;

// The frame of the definition script: "// Calendar definition" / "var CalendarDef = {...};".
inline constexpr const char* KS_CALENDAR_DEFINITION_HEADER = "// Calendar definition";
inline constexpr const char* KS_CALENDAR_DEFINITION_VARIABLE = "CalendarDef";

// The definition script's file name.
inline constexpr const char* KS_CALENDAR_MAIN_SCRIPT = "kestrovaci.js";

// The files of the edition's page, copied from System/Calendar or System/CalendarPro:
// the edition's own runtime file (it needs no other) and "index.html".
QStringList CalendarSupportFiles(int ProFlag);

// The preview's page: the installed page Page with a line that opens the calendar as
// the page loads, before its "</body>" (at its end when it has none); a page that
// has the line already comes back as it is. The installed page opens the calendar on
// its button only, as an exported page does.
QByteArray CalendarPreviewPage(const QByteArray& Page);

// The page part Part of the edition, its lines joined by CR LF; empty for a part
// that is none of the three.
QString CalendarScriptPartSrc(int Part, int ProFlag);
