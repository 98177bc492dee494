#pragma once
// The CSS style model behind the style editor: one CSS rule held as a property
// object, one sub-property per CSS property, so that the editor shows it in its
// own object inspector (through the property exchange), writes it as CSS with
// the property model's script writer and keeps it as a compact style text.
//
//     std::unique_ptr<TksIE6Style> Style = TksIE6Style::CreateModel();
//     Style->ReadStyleText("background-color=#FF0000|font-family=Arial");
//     Style->Prop("font_weight").SetValue("bold");
//     Style->WriteStyleText();   // "background-color=#FF0000|font-family=Arial|font-weight=bold"
//     Style->WriteCssBlock();    // " {\r\n    background-color: #FF0000;\r\n ...\r\n}"
//     Style->ParseCss(".title\r\n{\r\n    color: red;\r\n}");   // "title", color = red
//
// The style text: "caption=value" for every property with a value, in table
// order, joined by "|"; values are trimmed, colour numbers become "#RRGGBB" and
// any other colour text stays as typed.
#include "ksproperties.h"

#include <QString>

#include <memory>

// The three value kinds of a CSS rule differ from their bases only in the quotes
// the script writer puts around a value: one blank before, none after, so that
// a value is written after "name:" as it stands (no script escaping).
class TksStyleStrProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksStyleStrProperty, TksStrProperty)
public:
    explicit TksStyleStrProperty(const TksCreateArgs& Args);
};

class TksStyleColorProperty : public TksColorProperty
{
    KS_PROPERTY_CLASS(TksStyleColorProperty, TksColorProperty)
public:
    explicit TksStyleColorProperty(const TksCreateArgs& Args);
};

class TksStyleComboProperty : public TksComboProperty
{
    KS_PROPERTY_CLASS(TksStyleComboProperty, TksComboProperty)
public:
    explicit TksStyleComboProperty(const TksCreateArgs& Args);
};

// One CSS rule: the 100 CSS properties the editor offers, in the order of the
// inspector, the style text and the CSS text. Slot names are the CSS names with
// "_" for "-" (background_color); captions and script keys are the CSS names.
// Each row has its group (cursor has none); list rows offer their values in an
// editable drop-down list.
class TksIE6Style : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TksIE6Style, TksSubItemProperty)
public:
    explicit TksIE6Style(const TksCreateArgs& Args);

    // The object as the style editor uses it: no owner, level 99999, ProFlag 0,
    // declarations separated by ";".
    static std::unique_ptr<TksIE6Style> CreateModel();

    // The compact style text of the current values; empty when nothing is set.
    QString WriteStyleText() const;
    // Clears every value, then takes the values of a style text; pieces without
    // "=" and names that are no caption (ignoring case) are skipped.
    void ReadStyleText(const QString& Text);
    // The declarations as a CSS block body: " {", one CRLF + "    name: value"
    // per set property (";" between two), CRLF, "}".
    QString WriteCssBlock() const;
    // Clears every value, then takes the values of a CSS rule typed or pasted by
    // the person; answers the rule's name (its selector line less leading dots,
    // when "{" stands on a line of its own; empty otherwise).
    QString ParseCss(const QString& Text);
    // True when no property has a value.
    bool HasNoValues() const;
};
