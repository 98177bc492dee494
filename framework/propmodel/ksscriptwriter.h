#pragma once
// The pieces a component's definition script is written with. A component model
// writes its items with these, so every component writes blocks, child lists,
// separators and variables the same way.
//
// Writing a component model
// -------------------------
// An item root that writes itself as a block on lines of its own:
//
//   TksScriptText TksMenuItem::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
//   {
//       return WrapScriptBlock(TksSubItemProperty::WriteSubPropertiesScript(Level, VarList), Level,
//                              QStringLiteral("{"), QStringLiteral("}"));      // short items stay on one line
//       // or, always on lines of its own:  ScriptBlock(QStringLiteral("{"), Lines, Level)
//   }
//
// A list whose entries are the item's child items in the object tree (the menu's
// "items", the grid's "colDef"): the property asks the designer for them through
// the root's OnWriteSubItems (the designer hooks it, see HookChildrenScript in
// ksbasepluginclasses.h):
//
//   TksScriptText TksMenuItemSubItems::WriteScript(const QString&, int Level, TksJSVariableList*,
//                                                  const QString& Separator) const
//   {
//       return WriteChildList(*this, QStringLiteral("items"), Level, Level, Separator);
//   }
//
// A definition made of several parts joined by "," (parts that write nothing add
// no separator): AppendScriptPart. The "var" lines of the variables the properties
// collected while writing: ScriptVariableLines(ScriptVariables). The whole
// "// Menu definition / var MenuDef = {...};" frame: WriteDefinitionScript (the
// designer base's GenerateDefinitionScript walks the object tree and calls it).
#include "ksproperties.h"

#include <QString>

#include <vector>

// CR LF, the line break of every generated file.
inline const QString KsScriptLineBreak = QStringLiteral("\r\n");

// A block on lines of its own: CRLF + indent(Level) + Open + Lines + CRLF +
// indent(Level) + Close. Lines are the sub-property lines written at Level + 1
// (each starting with CRLF). Open may carry a key ("toolBar:{").
TksScriptText ScriptBlock(const QString& Open, TksScriptText Lines, int Level, const QString& Close = QStringLiteral("}"));

// The list of the child items of the object-tree item List belongs to, asked from
// the designer through the OnWriteSubItems of List's root property with ChildLevel:
// indent(Level) + Key (through QuoteKey) + Separator + "[" + children + CRLF +
// indent(Level) + "]". Empty when the root has no handler or there are no children.
TksScriptText WriteChildList(const TksBaseProperty& List, const QString& Key, int ChildLevel, int Level,
                             const QString& Separator);

// Appends Part to Text, after a "," when Text is not empty; an empty Part adds nothing.
void AppendScriptPart(TksScriptText& Text, TksScriptText Part);

// The scripts of Roots written at Level (WriteSubPropertiesScript), joined with
// AppendScriptPart; nil roots are skipped.
TksScriptText WriteItemScripts(const std::vector<const TksBaseProperty*>& Roots, int Level);

// One line "var NAME = VALUE;" + CRLF per variable of List, in list order.
QString ScriptVariableLines(const TksJSVariableList& List);

// The frame of a definition script, from the body the items wrote (steps that
// follow clearing ScriptVariables and writing the items):
//   with a body:  ["// Variable definition" CRLF <ScriptVariableLines>]
//                 Header CRLF "var " Variable " = {" Body CRLF "};"
//   empty body:   "var " Variable " = {};"   (no variable block)
// Header is the comment line ("// Menu definition"), Variable the name ("MenuDef").
TksScriptText WriteDefinitionScript(const QString& Header, const QString& Variable, TksScriptText Body);
