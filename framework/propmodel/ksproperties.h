#pragma once
// The property model: the tree of property objects behind every component model and
// the CSS style model. One tree writes itself as the JavaScript object literal of a
// component definition, is saved to and loaded from the project file, is exchanged
// with the object inspector and takes the values of an imported script.
//
// Writing a model class
// ---------------------
// A property class declares its children as named, typed slots. The slot table is
// data: one line per slot (name, class), in declaration order; the slots of the base
// class come first. The constructor then adjusts the children it created, one
// statement per slot. Slot names are table entries, not C++ members, so `Type_`,
// `IsVisible` or `Width` never clash with the fields of TksBaseProperty.
//
//   // header
//   class TksGridColumn : public TksSubItemProperty
//   {
//       KS_PROPERTY_CLASS(TksGridColumn, TksSubItemProperty)
//   public:
//       explicit TksGridColumn(const TksCreateArgs& Args);
//   };
//
//   // source
//   KS_PROPERTY_SLOTS(TksGridColumn,
//       {"Title", ksSlot<TksStrProperty>},
//       {"Type_", ksSlot<TksComboProperty>},
//       {"Width", ksSlot<TksIntProperty>})
//
//   TksGridColumn::TksGridColumn(const TksCreateArgs& Args) : TksSubItemProperty(Args)
//   {
//       Slot("Title").Value("Column").AlwaysWritten().Description("Title of column");
//       Slot("Type_").Caption("Type").ScriptKey("Type").Value("String")
//           .SelectValues("String;Number;Date");
//       Slot("Width").Value("0").Description("Width of column");
//       ForceDisableVariable = true;            // the object's own fields are set directly
//   }
//
// A class changes how it writes by overriding the virtual operations as usual
// (WriteScript, WriteSubPropertiesScript, GetValue, ...). As in any C++ constructor,
// the body runs before derived classes exist, so it adjusts children and fields and
// leaves overridden operations of its own object alone.
//
// Model code reaches a child with its class checked: Prop<TksIntProperty>("Width").
// Both Slot() and Prop() take the exact slot name and throw std::logic_error for a
// name the class does not declare or a class that does not match, so a typo fails
// the first time the class is created (every model test creates its classes).
// FindByName is the run-time lookup (ignoring case, nil when missing).
//
// Objects are created only through their class: ksNewProperty<T>(Owner, Level,
// ProFlag), TksPropItem::CreateProperty<T>(Level, ProFlag), or a slot. The creation
// runs the base constructor, which takes the next ID and creates every slot of the
// most derived class in order (so IDs of one tree form one ascending pre-order run),
// then each constructor body from the base down.
//
// Blocks kept once
// ----------------
// Most blocks of a big model are never changed: a menu of 10,000 items holds 30,000
// style blocks of about 170 objects each, nearly all as they were made. When a root
// is made, a block that is just like one made before (same descriptions, values and
// marks all the way down) is not kept: its slot holds a reference to that first one,
// the block's form, and the run of IDs the block took. The block is made again, with
// those IDs and the form's state, the first time model code reaches it: SubProperty,
// Prop, Slot, FindByID, FindByName, a load or an import. Writing the script, saving,
// HasChangedValues and the ID ranges read the form in place instead, with its owner
// set to the slot's owner while they run, so a form answers as the block would. A
// load that leaves a block as its form has it keeps the block once again.
//
// A root made with the arguments of one made before (class, level, edition flags) is
// not made and compared again: it is a copy of the first as that one was made, its
// blocks kept once as they were, with IDs of its own. A constructor reads nothing but
// its arguments and the slots it made, so the copy is what making it would give.
//
// A block is made again by copying its form object by object with the classes'
// copy constructors (no constructor body runs again); a block the form holds that
// is itself kept once stays so. A class whose objects keep state in fields of their
// own (beyond TksBaseProperty) names itself as its state class and compares that
// state; its copy constructor copies it:
//
//   class TksStyleProperty : public TksStrProperty
//   {
//       KS_PROPERTY_CLASS(TksStyleProperty, TksStrProperty)
//   public:
//       using ksStateClass = TksStyleProperty;
//       bool IsClassName = true;
//       bool SameOwnState(const TksBaseProperty& Other) const override;
//   };
//
// A class with fields that does not, or whose fields cannot be copied, is never
// kept once (its size gives it away), so forgetting costs memory, never a value.
#include "ksbaseplugin_tlb.h"
#include "ksclasses.h"
#include "ksparams.h"
#include "kssharedclasses.h"
#include "ksscripttext.h"
#include "ksxmlwriter.h"
#include "olevariant.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <vector>

class TksBaseProperty;
class TksPropItem;
class TksPropList;
class TksPropertyClass;

// What the property model reads from an object of an imported script; the script
// engine supplies the implementation (ksjsengine.h). Type codes are the engine's.
class TksJSObjectView
{
public:
    enum : int { jsUndefined = 0, jsObject = 1, jsFunction = 2, jsString = 3, jsNumber = 4, jsBoolean = 5 };
    virtual ~TksJSObjectView() = default;
    // Names of the enumerable properties, in the engine's order.
    virtual QStringList PropertyNames() const = 0;
    virtual int TypeOf(const QString& Name) const = 0;
    virtual QString ValueAsText(const QString& Name) const = 0;
    virtual int ValueAsInt32(const QString& Name) const = 0;
    virtual bool ValueAsBoolean(const QString& Name) const = 0;
    // True when the number has no fraction and lies within +-2147483647.
    virtual bool ValueIsInteger(const QString& Name) const = 0;
    // Nil when the value is null or missing.
    virtual std::unique_ptr<TksJSObjectView> ValueAsObject(const QString& Name) const = 0;
};

// The arguments every property constructor receives. Only the creation functions
// make them, so an object always knows its real class.
class TksCreateArgs
{
public:
    TksBaseProperty* Owner() const { return FOwner; }
    int Level() const { return FLevel; }
    int ProFlag() const { return FProFlag; }
    const TksPropertyClass& Class() const { return *FClass; }

private:
    TksCreateArgs(TksBaseProperty* Owner, int Level, int ProFlag, const TksPropertyClass* Class)
        : FOwner(Owner), FLevel(Level), FProFlag(ProFlag), FClass(Class)
    {
    }
    TksBaseProperty* FOwner;
    int FLevel;
    int FProFlag;
    const TksPropertyClass* FClass;
    friend class TksPropertyClass;
};

using TksPropertyFactory = TksBaseProperty* (*)(const TksCreateArgs&);
// Copies an object without its owner, children and hooks (see "Blocks kept once").
using TksPropertyCloner = TksBaseProperty* (*)(const TksBaseProperty&);

// One line of a slot table as a class writes it.
struct TksSlotDecl {
    const char* Name;
    const TksPropertyClass& (*Class)();
};

// A slot of a class: its name and the class of the object it holds.
struct TksSlot {
    QString Name;
    const TksPropertyClass& (*ClassOf)();
    const TksPropertyClass& Class() const { return ClassOf(); }
};

// The run-time description of a property class: its name, its base and its full
// slot table (inherited slots first). One static instance per class.
class TksPropertyClass
{
public:
    TksPropertyClass(const char* ClassName, const TksPropertyClass* Parent, TksPropertyFactory Factory,
                     std::initializer_list<TksSlotDecl> OwnSlots, TksPropertyCloner Cloner = nullptr);
    TksPropertyClass(const TksPropertyClass&) = delete;
    TksPropertyClass& operator=(const TksPropertyClass&) = delete;

    const QString& ClassName() const { return FClassName; }
    const TksPropertyClass* Parent() const { return FParent; }
    int SlotCount() const { return int(FSlots.size()); }
    const TksSlot& SlotAt(int Index) const { return FSlots[std::size_t(Index)]; }
    // Position of the slot with exactly this name; -1 when none.
    int IndexOf(QAnyStringView Name) const;
    // Position of the first slot whose name equals Name ignoring case; -1 when none.
    int IndexOfText(QStringView Name) const;
    // The same for a UTF-8 name; the search may start at slot From (a hint: the
    // answer is the same wherever it starts).
    int IndexOfText(const char* Utf8Name, int From = 0) const;
    bool InheritsFrom(const TksPropertyClass& Other) const;
    // True when an object keeps no state but what TksBaseProperty and its state
    // class's SameOwnState know, and can be copied (see "Blocks kept once").
    bool PlainState() const { return FCloner != nullptr; }
    // A copy of Form, an object of this class, without owner, children and hooks;
    // only for a class with PlainState.
    std::unique_ptr<TksBaseProperty> Clone(const TksBaseProperty& Form) const;

    // Blocks kept once, on by default; a test turns it off to make models whole.
    static void SetBlockSharing(bool On);

    // Creates an object of this class (the virtual constructor).
    std::unique_ptr<TksBaseProperty> Create(TksBaseProperty* Owner, int Level, int ProFlag) const;

private:
    QString FClassName;
    const TksPropertyClass* FParent;
    TksPropertyFactory FFactory;
    std::vector<TksSlot> FSlots;
    std::vector<QByteArray> FUpperNames; // ASCII upper-case slot names for fast lookups
    std::vector<QByteArray> FNames;      // the slot names as they are, in ASCII
    std::unordered_map<std::string_view, int> FIndexByName; // views of FNames
    mutable std::atomic<std::size_t> FLastFound{std::size_t(-1)}; // IndexOf's hint, only a hint
    TksPropertyCloner FCloner;
};

template <class T>
TksBaseProperty* ksPropertyFactory(const TksCreateArgs& Args)
{
    static_assert(std::is_same_v<typename T::ksThisClass, T>,
                  "the class lacks KS_PROPERTY_CLASS(Class, Base) in its declaration");
    return new T(Args);
}

// The copier of T's objects; nil when T adds fields its state class does not
// compare, or has fields that cannot be copied.
template <class T>
constexpr TksPropertyCloner ksPropertyCloner()
{
    if constexpr (sizeof(T) == sizeof(typename T::ksStateClass) && std::is_copy_constructible_v<T>)
        return [](const TksBaseProperty& Form) -> TksBaseProperty* { return new T(static_cast<const T&>(Form)); };
    else
        return nullptr;
}

// The class of a slot line: {"Width", ksSlot<TksIntProperty>}.
template <class T>
const TksPropertyClass& ksSlot()
{
    static_assert(std::is_same_v<typename T::ksThisClass, T>,
                  "the class lacks KS_PROPERTY_CLASS(Class, Base) in its declaration");
    return T::ClassInfo();
}

// In the class body: names the class and its base and declares its class description.
#define KS_PROPERTY_CLASS(Class, Base)                                                               \
public:                                                                                              \
    using ksThisClass = Class;                                                                       \
    using inherited = Base;                                                                          \
    static const TksPropertyClass& ClassInfo();                                                      \
                                                                                                     \
private:

// In one source file: the slot table of the class (may be empty).
#define KS_PROPERTY_SLOTS(Class, ...)                                                                \
    const TksPropertyClass& Class::ClassInfo()                                                       \
    {                                                                                                \
        static const TksPropertyClass Info(#Class, &Class::inherited::ClassInfo(),                   \
                                           &ksPropertyFactory<Class>, {__VA_ARGS__},                 \
                                           ksPropertyCloner<Class>());                               \
        return Info;                                                                                 \
    }

// The constructor's adjustments of one child, written as a chain:
// Slot("Width").Value("0").DefaultValue("80").Description("...").
class TksSlotSetter
{
public:
    explicit TksSlotSetter(TksBaseProperty& Prop) : P(Prop) {}
    TksBaseProperty& Property() const { return P; }

    TksSlotSetter& Caption(const QString& Text);
    TksSlotSetter& ScriptKey(const QString& Key);
    TksSlotSetter& KeepKeyCase(bool On = true);
    TksSlotSetter& DefaultValue(const QString& Text);
    TksSlotSetter& Value(const QString& Text);
    // A default the value starts with: DefaultValue and Value.
    TksSlotSetter& Starts(const QString& Default);
    TksSlotSetter& Description(const QString& Text);
    TksSlotSetter& Group(const QString& Text);
    TksSlotSetter& IsVisible(bool On);
    TksSlotSetter& NoScript(bool On = true);
    // No row in the inspector and, for a simple value, nothing in the script (a block
    // or an array still writes what its children hold).
    TksSlotSetter& Hidden() { return IsVisible(false).NoScript(); }
    TksSlotSetter& Compact(bool On = true);
    TksSlotSetter& ForceDisableVariable(bool On = true);
    TksSlotSetter& AllowEmptyValue(bool On = true);
    TksSlotSetter& Quotes(const QString& Open, const QString& Close);
    // No quotes: the value is written bare (a number, a function name).
    TksSlotSetter& Bare() { return Quotes(QString(), QString()); }
    // Written whatever it holds, an empty value as two double quotes: the default is
    // eight random digits, which no real value equals.
    TksSlotSetter& AlwaysWritten();
    // A default no real value equals, one for the whole program (objects of a slot
    // stay alike): any text is written and saved, an emptied one is written nowhere.
    TksSlotSetter& NoRealDefault();
    // Entries of the inspector's parameter table (AddProps).
    TksSlotSetter& SelectValues(const QString& Choices);
    TksSlotSetter& NonFixedCMB(bool On = true);
    TksSlotSetter& DisableEmptyCMB(bool On = true);
    TksSlotSetter& ExternalStyle(bool On = true);
    TksSlotSetter& AddProp(const QString& Key, const OleVariant& Value);

private:
    TksBaseProperty& P;
};

// Events.
using TksWriteSubItemsEvent = std::function<void(TksPropItem* PropItem, int Level, TksScriptText& Text)>;
using TksRequestValueEvent = std::function<void(TksBaseProperty* Sender, const QString& Name, OleVariant& Value)>;

// An event field of a property object, used like the std::function Function it
// holds (assigned a handler, tested, called). Few objects of a model have a
// handler, so an empty event costs one pointer instead of a whole function.
template <class Function>
class TksEvent
{
public:
    TksEvent() = default;
    TksEvent(const TksEvent&) = delete;
    TksEvent& operator=(const TksEvent&) = delete;

    template <class Handler>
    TksEvent& operator=(Handler&& H)
    {
        Function F(std::forward<Handler>(H));
        if (F)
            FFunction = std::make_unique<Function>(std::move(F));
        else
            FFunction.reset();
        return *this;
    }
    explicit operator bool() const { return FFunction && *FFunction; }
    template <class... Args>
    decltype(auto) operator()(Args&&... A) const
    {
        return (*FFunction)(std::forward<Args>(A)...);
    }

private:
    std::unique_ptr<Function> FFunction;
};

// Value kinds of the script writer.
enum : int {
    vkText = 0,
    vkInteger = 1,
    vkBoolean = 2,
    vkImage = 3,
    vkColor = 4,
    vkArray = 5,
    vkObject = 6,
};

// What a property object shares with every object of the same slot of the same class:
// how it is shown in the inspector, keyed and quoted in the script, and the value it
// starts from. A model holds thousands of objects of one slot (a menu of 10,000
// items holds 10,000 "Font" blocks), so an object keeps its value and points here.
//
// Constructors adjust it through the slot setters (Slot("Width").Caption(...),
// Describe() for the object itself): a setter swaps the description for the one the
// same change made before (TksDescChanges), or for a changed copy. EditDesc() gives
// an object a copy of its own to change directly. When the outermost creation ends,
// each new object's description is swapped for an equal one kept for its slot
// (TksPropertyClass::Create), so objects made alike end up holding one copy.
struct TksPropertyDesc;
// A counted reference to a description. A property model lives on one thread, so
// the count is a plain integer.
class TksDescRef
{
public:
    TksDescRef() = default;
    explicit TksDescRef(TksPropertyDesc* Desc); // takes a new description
    TksDescRef(const TksDescRef& Other);
    TksDescRef& operator=(const TksDescRef& Other);
    ~TksDescRef();
    TksPropertyDesc* get() const { return D; }
    TksPropertyDesc* operator->() const { return D; }
    TksPropertyDesc& operator*() const { return *D; }
    bool operator==(const TksDescRef& Other) const { return D == Other.D; }
    // True when this is the only reference.
    bool IsAlone() const;
    // Makes the description this reference's own, copying it when shared.
    void Detach();

private:
    TksPropertyDesc* D = nullptr;
};

// The descriptions already made from one by changing one field: objects of a slot
// are adjusted alike, so each adjustment after the first object's finds its result
// here instead of copying. Belongs to the one description; a copy starts empty.
class TksDescChanges
{
public:
    TksDescChanges() = default;
    TksDescChanges(const TksDescChanges&) {}
    TksDescChanges& operator=(const TksDescChanges&) { return *this; }
    struct Change {
        std::ptrdiff_t Field; // offset of the field in the description
        std::size_t Hash;     // of the new value
        TksDescRef Result;
    };
    std::vector<Change> Items;
    // Kept as the shared description of a slot, with the value the first object
    // holding it started with (an equal value of a later object shares its text).
    bool Kept = false;
    QString StartValue;
};

struct TksPropertyDesc {
    const TksPropertyClass* Class = nullptr; // set by the creation alone
    QString Caption;
    QString Description;
    OleVariant AddProps;
    QString ScriptKey;
    QString DefaultValue;
    QString OpenQuote;
    QString CloseQuote;
    QString Group;
    QString ItemSeparator;
    ksPropType PropType = ptString;
    int ValueKind = vkText;
    bool IsVisible = true;
    bool Compact = false;
    bool ForceDisableVariable = false;
    bool AllowEmptyValue = false;
    bool KeepKeyCase = false;
    bool NoScript = false;
    mutable TksDescChanges Changes;
    int References = 0; // kept by TksDescRef

    // Equal in everything but Changes and References.
    bool operator==(const TksPropertyDesc& Other) const;
};

inline TksDescRef::TksDescRef(TksPropertyDesc* Desc) : D(Desc)
{
    D->References = 1;
}
inline TksDescRef::TksDescRef(const TksDescRef& Other) : D(Other.D)
{
    if (D)
        ++D->References;
}
inline TksDescRef& TksDescRef::operator=(const TksDescRef& Other)
{
    if (Other.D)
        ++Other.D->References;
    if (D && --D->References == 0)
        delete D;
    D = Other.D;
    return *this;
}
inline TksDescRef::~TksDescRef()
{
    if (D && --D->References == 0)
        delete D;
}
inline bool TksDescRef::IsAlone() const
{
    return D && D->References == 1;
}
inline void TksDescRef::Detach()
{
    if (D && D->References > 1)
        *this = TksDescRef(new TksPropertyDesc(*D));
}

// The children of an object in one pointer, the count kept in front of them (a
// model holds millions of objects). A slot holds the child it made, or a block kept
// once: the number of its form and the first ID of the run it took.
class TksSlotArray
{
public:
    TksSlotArray() = default;
    TksSlotArray(const TksSlotArray&) = delete;
    TksSlotArray& operator=(const TksSlotArray&) = delete;
    ~TksSlotArray() { clear(); }

    std::size_t size() const { return F ? F->Count : 0; }
    bool empty() const { return size() == 0; }
    // The child at Index; nil while the slot holds a block kept once.
    TksBaseProperty* Made(std::size_t Index) const { return ChildOf(F->Words()[Index]); }
    // The form's number and the first ID of a block kept once at Index.
    std::uint32_t SharedForm(std::size_t Index) const { return FormOf(F->Words()[Index]); }
    int SharedFirstID(std::size_t Index) const { return FirstIDOf(F->Words()[Index]); }
    // The slots as words, for a walk that reads them all: a word holds a child
    // (ChildOf) or a block kept once (FormOf, FirstIDOf).
    const std::uintptr_t* begin() const { return F ? F->Words() : nullptr; }
    const std::uintptr_t* end() const { return F ? F->Words() + F->Count : nullptr; }
    static TksBaseProperty* ChildOf(std::uintptr_t Word)
    {
        return Word & 1 ? nullptr : reinterpret_cast<TksBaseProperty*>(Word);
    }
    static std::uint32_t FormOf(std::uintptr_t Word) { return std::uint32_t(Word >> 33); }
    static int FirstIDOf(std::uintptr_t Word) { return int(std::uint32_t(Word >> 1)); }
    // Room for Count children; only while empty.
    void reserve(std::size_t Count);
    void push_back(std::unique_ptr<TksBaseProperty> Child);
    // Puts Child at Index (a slot that holds a block kept once).
    void Put(std::size_t Index, std::unique_ptr<TksBaseProperty> Child);
    // Keeps form Form and FirstID at Index instead of its child, which it hands back.
    std::unique_ptr<TksBaseProperty> Share(std::size_t Index, std::uint32_t Form, int FirstID);
    void clear();

private:
    struct Block {
        std::uint32_t Count;
        std::uint32_t Capacity;
        std::uintptr_t* Words() { return reinterpret_cast<std::uintptr_t*>(this + 1); }
    };
    Block* F = nullptr;
};

class TksBaseProperty
{
public:
    using ksThisClass = TksBaseProperty;
    using ksStateClass = TksBaseProperty; // see "Blocks kept once"
    static const TksPropertyClass& ClassInfo();

    explicit TksBaseProperty(const TksCreateArgs& Args);
    virtual ~TksBaseProperty();
    // Objects come from free lists of their size (a model makes and drops them by
    // the million: a block kept once is made and dropped as its root is made).
    static void* operator new(std::size_t Size);
    static void operator delete(void* Object, std::size_t Size) noexcept;
    TksBaseProperty& operator=(const TksBaseProperty&) = delete;

    // Fields of the data model, packed by size (a model holds many objects).
    TksBaseProperty* Owner = nullptr;
    QString Value;
    int ID = 0;
    int Level = 0;
    int ProFlag = 0;
    bool IsVariable = false;
    // The value the object starts with is not its default (a text that starts as
    // "Tree node" over an empty default, say): a value at the default is then saved all
    // the same, or reopening the file would bring the starting value back. A value
    // that starts at its default and comes back to it saves nothing. Set when a tree
    // is made, and by SetStartValue.
    bool StartsOffDefault = false;

    // How the object is shown, keyed and written (see TksPropertyDesc): shared with
    // every object of the same slot of the same class. EditDesc() gives this object
    // a copy of its own first, so a change never reaches another object.
    const TksPropertyDesc& Desc() const { return *FDesc; }
    TksPropertyDesc& EditDesc();

    // What few objects have, kept apart: the set a root belongs to, and the hooks
    // of the designer. Assigning a handler: P.OnRequestValue() = [...](...) {...}.
    TksPropItem* PropItem() const { return FExtras ? FExtras->PropItem : nullptr; }
    void SetPropItem(TksPropItem* Item) { Extras().PropItem = Item; }
    TksEvent<TksWriteSubItemsEvent>& OnWriteSubItems() { return Extras().OnWriteSubItems; }
    const TksEvent<TksWriteSubItemsEvent>& OnWriteSubItems() const
    {
        return FExtras ? FExtras->OnWriteSubItems : NoExtras().OnWriteSubItems;
    }
    TksEvent<TksRequestValueEvent>& OnRequestValue() { return Extras().OnRequestValue; }
    const TksEvent<TksRequestValueEvent>& OnRequestValue() const
    {
        return FExtras ? FExtras->OnRequestValue : NoExtras().OnRequestValue;
    }

    const TksPropertyClass& Class() const { return *FDesc->Class; }
    const QString& ClassName() const { return FDesc->Class->ClassName(); }

    // Sub-properties: the slots of the class, in declaration order.
    int SubPropertyCount() const { return int(FSlots.size()); }
    // The child in slot Index, made first when the slot holds a block kept once.
    TksBaseProperty* SubProperty(int Index) const
    {
        TksBaseProperty* Child = FSlots.Made(std::size_t(Index));
        return Child ? Child : MakeBlock(std::size_t(Index));
    }
    const QString& SlotName(int Index) const { return Class().SlotAt(Index).Name; }
    // False while slot Index holds a block kept once (see "Blocks kept once").
    bool SlotIsMade(int Index) const { return FSlots.Made(std::size_t(Index)) != nullptr; }
    // The slot name under which this object is held by its owner; empty for a root.
    QString OwnerSlotName() const;

    // Checked access for model code (exact slot name and class; throws std::logic_error).
    TksBaseProperty& Prop(QAnyStringView SlotName) const;
    template <class T>
    T& Prop(QAnyStringView SlotName) const
    {
        TksBaseProperty& P = Prop(SlotName);
        T* Typed = dynamic_cast<T*>(&P);
        if (!Typed)
            WrongSlotClass(SlotName, T::ClassInfo());
        return *Typed;
    }
    TksSlotSetter Slot(QAnyStringView SlotName) const { return TksSlotSetter(Prop(SlotName)); }
    // Hidden() on each of the slots named.
    void HideSlots(std::initializer_list<const char*> SlotNames) const;

    // Virtual operations.
    virtual void ClearProperties();
    void CreateSubProperties();
    virtual QString GetValue() const;
    virtual void SetValue(const QString& NewValue);
    virtual QString GetStoredValue() const;
    // Sets the value the object starts with: one a designer gives every item of a kind
    // it makes, a new one as one about to be loaded (a node's caption). A load starts
    // from it as from the class's own, so it decides StartsOffDefault as well.
    void SetStartValue(const QString& NewValue);
    virtual QString GetCaption() const;
    virtual void SetCaption(const QString& NewCaption);
    virtual void CollectIDRange(int& Min, int& Max) const;
    virtual pugi::xml_node SaveToXml(pugi::xml_node Parent, const QString& Name) const;
    virtual void LoadFromXmlNode(pugi::xml_node Node, const QString& IsVariableText);
    virtual void SetLevel(int NewLevel);
    virtual OleVariant RequestValue(TksBaseProperty* Sender, const QString& Name);
    virtual bool IsEmpty() const;
    virtual TksScriptText GetScriptValue(TksJSVariableList* VarList, const QString& Key,
                                         const TksScriptText& Literal) const;
    virtual TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                                      const QString& Separator) const;
    virtual TksScriptText WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const;
    virtual bool HasSubProperties() const;
    virtual bool HasChangedValues() const;
    virtual void SaveSubPropertiesToXml(pugi::xml_node Parent) const;
    // The same elements written as text where Writer stands (a project file is saved
    // so, without a node in memory for each value).
    void SaveSubPropertiesToXml(TksXmlTextWriter& Writer) const;
    virtual void LoadSubPropertiesFromXml(pugi::xml_node FirstNode, const QString& StopList);
    virtual QString QuoteKey(const QString& Key) const;
    virtual TksBaseProperty* FindByID(int AID) const;
    virtual TksBaseProperty* FindByName(QStringView Name) const;
    virtual TksBaseProperty* FindByCaption(const QString& Text) const;
    virtual TksBaseProperty* FindByScriptKey(const QString& Key) const;
    virtual void ClearValues();
    virtual void ImportFromJSObject(const TksJSObjectView& JSObject);
    virtual void ImportJSValue(const TksJSObjectView& JSObject, const QString& Key);
    // The fields a state class adds (see "Blocks kept once") equal to Other's, an
    // object of the same class.
    virtual bool SameOwnState(const TksBaseProperty& Other) const;

    // Further operations.
    QString ApplyKeyCase(const QString& Key) const;
    TksBaseProperty* GetRootProperty() const;
    // Where this object lies, for a message that names it: its property set's item
    // (-1 when none) and the slot path to it from the set's root ("Style.ImgSpace").
    void ValuePlace(int& ItemID, QString& Path) const;
    // The key written for this object held in slot Name, before quoting.
    QString ScriptKeyFor(const QString& Name) const;
    // OpenQuote + Text + CloseQuote; a JavaScript string literal (both quotes a double
    // or both a single quote) gets its text escaped. Without quotes the text is written
    // as ScriptBareLiteral writes it.
    TksScriptText QuoteLiteral(const QString& Text) const;
    // The literal a text value (vkText, trimmed and on one line) is written as:
    // QuoteLiteral. A class that writes text in a form of its own overrides it; an
    // empty answer leaves the line out.
    virtual TksScriptText ScriptTextLiteral(const QString& Text) const;

    // The literal Make() answers for Value, made once for a long value (KsKeptLiteralLength
    // characters or more) and kept while this object holds that same text: writing the
    // script again after an edit elsewhere costs nothing for it.
    template <class TMake>
    TksScriptText KeptLiteral(const QString& Value, TMake&& Make) const
    {
        if (Value.size() < KsKeptLiteralLength)
            return Make();
        if (const TksScriptText* Kept = FindKeptLiteral(Value))
            return *Kept;
        TksScriptText Literal = Make();
        KeepLiteral(Value, Literal);
        return Literal;
    }

    // Blanks that start a line at Level (Level x ExpressionIndent).
    static QString Indent(int Level);
    // Indent + Key + Separator + Value.
    static TksScriptText ScriptLine(int Level, const QString& Key, const QString& Separator, TksScriptText Value);

protected:
    // A copy of Form's values, marks and description, without its owner, children
    // and hooks: what a class's copy constructor starts from when a block kept once
    // is made again (TksPropertyClass::Clone).
    TksBaseProperty(const TksBaseProperty& Form);
    // The inspector's editor and the script's value kind of the class (constructors).
    void SetKind(ksPropType Type, int Kind);
    // This object's own adjustments in its constructor, written as for a slot:
    // Describe().IsVisible(false).ForceDisableVariable().
    TksSlotSetter Describe() { return TksSlotSetter(*this); }
    // A new element Name below Parent with the variable mark and Text.
    pugi::xml_node SaveValueToXml(pugi::xml_node Parent, const QString& Name, const QString& Text) const;
    // The text this object's element holds: Text comes as GetValue answered it and
    // stays so; a class that saves another form of its value overrides this.
    virtual void XmlText(QString& Text) const;

private:
    const TksScriptText* FindKeptLiteral(const QString& Value) const;
    void KeepLiteral(const QString& Value, const TksScriptText& Literal) const;
    struct StopWords;
    [[noreturn]] void WrongSlotClass(QAnyStringView SlotName, const TksPropertyClass& Wanted) const;
    // Writes this object as element Name where Writer stands when it or anything
    // below it needs saving (a changed value or a variable mark); true when it did.
    bool SaveSlotToXml(TksXmlTextWriter& Writer, const QString& Name) const;
    // The slots in order; true when any of them was saved.
    bool SaveSlotsToXml(TksXmlTextWriter& Writer) const;
    void LoadSubPropertiesFromXml(pugi::xml_node FirstNode, const StopWords& Stops);
    // Text, read from a file for this object, cut to the length its kind keeps
    // (ValueLengthLimit); the cut, or Damaged (XmlReadText), noted in LoadChanges.
    void BoundLoadedText(QString& Text, bool Damaged) const;
    // Swaps the description of this object and of everything below it for an equal
    // one already shared; Slot is this object's slot in its owner (-1 for a root).
    void ShareDescriptions(int Slot);
    // Keeps once every block below that is like one made before (see "Blocks kept
    // once"); a block that is not is looked into.
    void ShareBlocks();
    // True when this block can be kept once: its objects' classes keep no state but
    // what they copy, none has a handler or a set, and their IDs run in order from
    // NextID. Counts the objects into Size.
    bool CanKeepOnce(int& NextID, int& Size) const;
    // True when this object and all made below it can be copied: classes that copy
    // their state, no handler or set.
    bool CanCopyMade() const;
    // True when this block is just like Form all the way down, its IDs Form's moved
    // by IDOffset.
    bool SameBlock(const TksBaseProperty& Form, int IDOffset) const;
    // The number of the form just like Block; KNoForm (in the source) when none is.
    static std::uint32_t FindForm(const TksBaseProperty& Block);
    // Block, which can be kept once and holds Size objects, as a new form; KNoForm
    // past the limits.
    static std::uint32_t AddForm(const TksBaseProperty& Block, int Size);
    // A copy of Form and all below it, IDs moved by IDOffset; a child with a form in
    // ChildForms (one entry per slot), or kept once in Form, stays kept once.
    static std::unique_ptr<TksBaseProperty> CopyTree(const TksBaseProperty& Form, int IDOffset,
                                                     const std::vector<std::uint32_t>* ChildForms);
    // The block kept once at Index made again, put in its slot.
    TksBaseProperty* MakeBlock(std::size_t Index) const;
    // What a walk that changes nothing reads in slot Index: the child, or the form
    // of a block kept once with this object as its owner for the while.
    class TSlotView;

    struct TExtras {
        TksPropItem* PropItem = nullptr;
        TksEvent<TksWriteSubItemsEvent> OnWriteSubItems;
        TksEvent<TksRequestValueEvent> OnRequestValue;
    };
    TExtras& Extras();
    static const TExtras& NoExtras();

    TksSlotArray FSlots;
    TksDescRef FDesc;
    std::unique_ptr<TExtras> FExtras;
    friend class TksPropertyClass;
    template <class Field, class V>
    friend void SetDescField(TksBaseProperty&, Field TksPropertyDesc::*, const V&);
};

// Creates a property object of class T (the virtual constructor).
template <class T>
std::unique_ptr<T> ksNewProperty(TksBaseProperty* Owner, int Level, int ProFlag)
{
    std::unique_ptr<TksBaseProperty> P = ksSlot<T>().Create(Owner, Level, ProFlag);
    return std::unique_ptr<T>(static_cast<T*>(P.release()));
}

// The property set of one object-tree item.
class TksPropItem
{
public:
    TksPropItem() = default;
    explicit TksPropItem(TksPropList* Collection) : FCollection(Collection) {}
    ~TksPropItem();
    TksPropItem(const TksPropItem&) = delete;
    TksPropItem& operator=(const TksPropItem&) = delete;

    int ItemID = -1;
    TksBaseProperty* Property = nullptr; // owned
    int MinPropID = -1;
    int MaxPropID = -1;
    int CaptionPropID = -1;
    int ItemKind = 0;

    TksBaseProperty* CreateProperty(const TksPropertyClass& PropertyClass, int Level, int ProFlag);
    template <class T>
    T* CreateProperty(int Level, int ProFlag)
    {
        return static_cast<T*>(CreateProperty(ksSlot<T>(), Level, ProFlag));
    }
    TksPropList* Collection() const { return FCollection; }

private:
    TksPropList* FCollection = nullptr;
};

// The property sets of one designer.
class TksPropList
{
public:
    TksPropList() = default;
    ~TksPropList();
    TksPropList(const TksPropList&) = delete;
    TksPropList& operator=(const TksPropList&) = delete;

    int Count() const { return int(FItems.size()); }
    TksPropItem* Items(int Index) const { return FItems[std::size_t(Index)].get(); }
    TksPropItem* Add();
    void Delete(int Index);
    void Clear();
    TksPropItem* FindByID(int ItemID) const;
    TksBaseProperty* FindPropertyByID(int ID) const;
    // Counts the Add, Delete and Clear calls: an index of the sets built at one count
    // holds while the count stays.
    quint64 Generation() const { return FGeneration; }

    // Ranges of a set changed (CreateProperty calls it).
    void RangesChanged() { FRangesValid = false; }

private:
    TksBaseProperty* FindPropertyLinear(int ID) const;
    void BuildRangeIndex() const;

    struct Range {
        int Min;
        int Max;
        int Index;
        const TksBaseProperty* Root;
    };
    std::vector<std::unique_ptr<TksPropItem>> FItems;
    quint64 FGeneration = 0;
    mutable std::vector<Range> FRanges;
    mutable bool FRangesValid = false;
    mutable bool FRangesDisjoint = false;
};

// ---------------------------------------------------------------------------------------
// The value kinds every model is built from.

class TksStrProperty : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksStrProperty, TksBaseProperty)
public:
    explicit TksStrProperty(const TksCreateArgs& Args);
};

// Text edited in a multi-line editor.
class TksStrLargeProperty : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksStrLargeProperty, TksBaseProperty)
public:
    explicit TksStrLargeProperty(const TksCreateArgs& Args);
};

// Text with choices in AddProps ("SelectValues").
class TksComboProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksComboProperty, TksStrProperty)
public:
    explicit TksComboProperty(const TksCreateArgs& Args);
};

// The name of a held image; the script gets ImageUrlPrefix + its file name.
class TksImageProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksImageProperty, TksStrProperty)
public:
    explicit TksImageProperty(const TksCreateArgs& Args);
};

// A CSS class name, or (IsClassName off) the name of a held style whose body is written.
class TksStyleProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksStyleProperty, TksStrProperty)
public:
    using ksStateClass = TksStyleProperty;
    explicit TksStyleProperty(const TksCreateArgs& Args);
    bool IsClassName = true;
    bool SameOwnState(const TksBaseProperty& Other) const override;

    QString GetValue() const override;
    // A style body of name=value pairs joined by "|" as the entries of a script object:
    // each value a string literal, each name bare when it is an identifier and a
    // string literal otherwise ("font-family"), so no part of the body is code.
    virtual QString StyleTextToScript(const QString& Text) const;

protected:
    void XmlText(QString& Text) const override;
};

// "#RRGGBB", a colour name or a platform colour number.
class TksColorProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksColorProperty, TksStrProperty)
public:
    explicit TksColorProperty(const TksCreateArgs& Args);
};

class TksIntProperty : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksIntProperty, TksBaseProperty)
public:
    explicit TksIntProperty(const TksCreateArgs& Args);
    void ImportJSValue(const TksJSObjectView& JSObject, const QString& Key) override;
    // Throws std::invalid_argument when the value is not an integer.
    virtual int GetAsInteger() const;
    virtual void SetAsInteger(int N);
};

class TksBoolProperty : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TksBoolProperty, TksBaseProperty)
public:
    explicit TksBoolProperty(const TksCreateArgs& Args);
    void ImportJSValue(const TksJSObjectView& JSObject, const QString& Key) override;
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool B);
};

// An array literal of its sub-properties (declared by the model class as slots).
class TksArrayProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksArrayProperty, TksStrProperty)
public:
    explicit TksArrayProperty(const TksCreateArgs& Args);
    QString GetValue() const override;
    bool IsEmpty() const override;
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                              const QString& Separator) const override;
    // Keys "0", "1", ... set the elements in slot order as text; a number element
    // takes only an integer text. Other keys and indices past the slots are ignored.
    void ImportFromJSObject(const TksJSObjectView& JSObject) override;
    virtual QString JoinValues(const QString& Separator) const;
};

// An object literal of its sub-properties ("{...}", on one line when Compact).
class TksSubItemProperty : public TksStrProperty
{
    KS_PROPERTY_CLASS(TksSubItemProperty, TksStrProperty)
public:
    explicit TksSubItemProperty(const TksCreateArgs& Args);
    QString GetValue() const override;
    TksScriptText WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                              const QString& Separator) const override;
};

// While a summary is made (the "[Caption]" value of a block), a script is written
// only to learn whether it is empty: a list of child items then answers a short
// stand-in that is empty exactly when the list would be, instead of writing every
// child (see GetChildrenScript in ksbasepluginclasses.h).
bool ScriptSummaryOnly();
class TksScriptSummaryScope
{
public:
    TksScriptSummaryScope();
    ~TksScriptSummaryScope();
    TksScriptSummaryScope(const TksScriptSummaryScope&) = delete;
    TksScriptSummaryScope& operator=(const TksScriptSummaryScope&) = delete;
};

// Wraps the lines of an item: short one-line text stays on the line of Open.
TksScriptText WrapScriptBlock(TksScriptText Text, int Level, const QString& Open, const QString& Close);

// The text a colour value is written as: trimmed; an integer (a platform colour
// value) becomes "#RRGGBB"; "#...", a colour name and any other text stay as they are.
QString ColorValueText(const QString& Value);

// JavaScript string literal body: \ " ' (as given) CR LF U+2028 U+2029 and </ escaped.
QString EscapeJSString(const QString& Text, QChar Quote = QLatin1Char('"'));

// A number value as script: a plain integer (an optional minus and digits, blanks
// around ignored) is written bare, without leading zeros; any other text becomes a
// double-quoted, escaped string literal, so that no value from a project, a template
// or the clipboard is ever run as code. "12" gives 12, "20%" gives "20%".
QString ScriptIntegerLiteral(const QString& Value);
// A Boolean value as script: "true" or "false" in any letter case is written bare in
// lower case; any other text becomes a double-quoted, escaped string literal.
QString ScriptBooleanLiteral(const QString& Value);
// True when Text is a JavaScript identifier of ASCII letters, digits, "_" and "$" (no
// digit first) that is no reserved word.
bool IsScriptIdentifier(QStringView Text);
// A value written without quotes (a function name, a choice number) as script: a
// name (identifiers joined by dots: "sortByDate", "KsType.compare") or a plain
// integer is written bare, blanks around dropped; any other text becomes a
// double-quoted, escaped string literal.
QString ScriptBareLiteral(const QString& Value);
// A key of an object literal: Name bare when it is an identifier, else a
// double-quoted, escaped string literal.
QString ScriptObjectKey(const QString& Name);

// --- property exchange with the object inspector --------------------------------

// Fills Collection with the sub-properties of Root (one entry per slot, nested
// collections for sub-properties that have their own). An exception is shown in
// an error message box; the collection keeps what was filled before it.
void ExportPropertyTree(Iks_Properties* Collection, TksBaseProperty* Root);
// The same without the message box: clears Collection and fills it.
void ExportPropertyTreeLevel(Iks_Properties* Collection, TksBaseProperty* Prop);
// Takes value, variable flag and extra data of every entry of Collection whose
// RealName names a sub-property of Root (ignoring case); other entries are skipped.
// When a value is one its property may not hold (ValueRefusal), nothing is taken and
// EXmlUnwritableValue names it.
void ImportPropertyTree(Iks_Properties* Collection, TksBaseProperty* Root);
void ImportPropertyTreeLevel(Iks_Properties* Collection, TksBaseProperty* Prop);

// Unit state, one instance per library or program.
extern QString ImageUrlPrefix;
extern TksJSVariableList ScriptVariables;
// What the writers had to leave out of the script and why, in the words shown to
// the user, each once: a data value that is no array of values. The designer clears
// it before it writes a preview and shows the first in the preview's error panel.
extern QStringList ScriptProblems;
// Adds Problem to ScriptProblems unless it is there.
void AddScriptProblem(const QString& Problem);
// Counts the times a script written took or found a script variable or met a problem
// (AddScriptProblem): what a script that did so says, and what it leaves in the lists,
// depends on the scripts written before it. A writer that keeps a script for later
// compares the count before and after it and keeps none that changed it.
extern quint64 ScriptSharedStateUses;

// What a property's value may hold, one rule for every way a value comes in: typed in
// the inspector, set through UpdatePropertyValue, pasted from another node, imported
// from a script, read from a project file, and written by a save. A value the rule
// refuses never enters the model, so what the studio saves it reads back as it was:
//
//     if (const QString Why = ValueRefusal(Type, Text); !Why.isEmpty())
//         refuse: "The value of \"" + Name + "\" " + Why + "; it was not changed."
//
// - No value holds a character a project file cannot hold (XmlUnwritableCharacter).
// - A number, a Boolean or a colour (ptInteger, ptBoolean, ptColor) holds at most
//   KS_SHORT_VALUE_LENGTH characters: a few dozen are more than any of them needs, and
//   so no value of a file costs seconds each time the script is written. Within that a
//   number may hold any text a file gives it ("80%", a width in percent); the
//   inspector's box for it takes digits and a minus sign. Any other text (the data of
//   a grid, a caption, a page) is bounded by nothing: it loads whole, however long.
// A file's value past the bound (a damaged or hand-made file) is cut to it as it is
// loaded, and the load names it.
inline constexpr qsizetype KS_SHORT_VALUE_LENGTH = 64;
// KS_SHORT_VALUE_LENGTH for a number, a Boolean or a colour; the largest length for
// any other kind.
qsizetype ValueLengthLimit(ksPropType Type);
// Why Text cannot be the value of a property of kind Type, as words that follow the
// value's name ("holds a NUL character (U+0000), which a project file cannot hold";
// "is 70000 characters long, and a number holds at most 64 characters"); empty when
// it can.
QString ValueRefusal(ksPropType Type, QStringView Text);
// A value a load changed (LoadFromXmlNode): cut to the length its kind keeps, or read
// from damaged characters (XmlReadText), or both.
struct TksLoadChange {
    int ItemID = -1;       // the object-tree item of the property set; -1 when none
    QString Path;          // the slot names from the set's root down, joined with "."; for a
                           // text beside the items' values (a style, an image), what it is
    qsizetype Length = 0;  // its length as read
    qsizetype Kept = 0;    // the length it was cut to (Length when not cut)
    bool Damaged = false;  // damaged characters were read as U+FFFD
};
// The values loads changed since it was last cleared; the designer clears it before
// it loads a project and names what is in it afterwards.
extern std::vector<TksLoadChange> LoadChanges;
// A value no project file can hold (ValueRefusal), met as a project is saved
// (SaveSubPropertiesToXml): the save stops, and the designer names the value.
struct EXmlUnwritableValue : std::invalid_argument {
    EXmlUnwritableValue(int ItemID, QString Path, QString Character, QString Reason);
    int ItemID;
    QString Path;       // as in TksLoadChange
    QString Character;  // XmlUnwritableCharacter; empty when the value is too long
    QString Reason;     // ValueRefusal
};
// The shared work table property classes build their parameter tables in.
TksParams& GetGlobalParams();
