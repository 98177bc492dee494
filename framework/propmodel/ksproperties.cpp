#include "ksproperties.h"

#include "kscomerror.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksstrutils.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <bitset>
#include <climits>
#include <stdexcept>
#include <string>
#include <unordered_map>

QString ImageUrlPrefix = QStringLiteral("img/");
TksJSVariableList ScriptVariables;
QStringList ScriptProblems;

void AddScriptProblem(const QString& Problem)
{
    if (!ScriptProblems.contains(Problem))
        ScriptProblems.append(Problem);
}

namespace {

// Depth of the summaries being made (TksScriptSummaryScope).
int GSummaryDepth = 0;

// Each object takes the current value as its ID; the counter then goes up by one.
int GPropertyCounter = 0;

const QString KDoubleQuote = QStringLiteral("\"");
const QString KItemSeparator = QStringLiteral(", ");
const QString KCRLF = QStringLiteral("\r\n");

bool IsAscii(QStringView Text)
{
    for (QChar C : Text)
        if (C.unicode() >= 0x80)
            return false;
    return true;
}

QByteArray AsciiUpper(QStringView Text)
{
    QByteArray Result = Text.toLatin1();
    for (char& C : Result)
        if (C >= 'a' && C <= 'z')
            C = char(C - 'a' + 'A');
    return Result;
}

// Compares an ASCII upper-case name with a UTF-8 element name ignoring case. Most
// letters match as they are (a file names its elements as the slots are named), so
// a letter is upper-cased only where it differs; a NUL or a byte of another
// character never equals a letter of Upper, so Name is not read past its end.
bool SameAsciiName(const QByteArray& Upper, const char* Name)
{
    const char* U = Upper.constData();
    const qsizetype Size = Upper.size();
    for (qsizetype I = 0; I < Size; ++I) {
        const char C = Name[I];
        if (C != U[I] && (C < 'a' || C > 'z' || char(C - 'a' + 'A') != U[I]))
            return false;
    }
    return Name[Size] == 0;
}

// The length of an ASCII element name; -1 when it holds any other character.
qsizetype AsciiLength(const char* Name)
{
    qsizetype I = 0;
    for (; Name[I]; ++I)
        if (static_cast<unsigned char>(Name[I]) >= 0x80)
            return -1;
    return I;
}

bool HasNonAscii(const char* Name)
{
    return AsciiLength(Name) < 0;
}

char AsciiUpperOf(char16_t C)
{
    return char(C >= u'a' && C <= u'z' ? C - u'a' + 'A' : C);
}

// Compares an ASCII word with an ASCII element name of the same Length ignoring case.
bool SameAsciiWord(QStringView Word, const char* Name, qsizetype Length)
{
    if (Word.size() != Length)
        return false;
    for (qsizetype I = 0; I < Length; ++I)
        if (AsciiUpperOf(Word[I].unicode()) != AsciiUpperOf(char16_t(Name[I])))
            return false;
    return true;
}

// True when Text and the UTF-8 Utf8 are the same ASCII text; false for any other
// pair (the caller then converts).
bool SameAsciiText(const QString& Text, const char* Utf8)
{
    const QChar* T = Text.constData();
    const qsizetype Size = Text.size();
    qsizetype I = 0;
    for (; I < Size; ++I) {
        const auto C = static_cast<unsigned char>(Utf8[I]);
        if (C == 0 || C >= 0x80 || T[I].unicode() != C)
            return false;
    }
    return Utf8[I] == 0;
}

QString Utf8(const char* Text)
{
    return QString::fromUtf8(Text);
}

// Text as NUL-ended UTF-8 in Buffer, which keeps its memory from call to call: names
// and values of a save are converted without an allocation each.
const char* Utf8Into(QStringView Text, std::string& Buffer)
{
    Buffer.clear();
    for (QChar C : Text) {
        if (C.unicode() >= 0x80) {
            const QByteArray Bytes = Text.toUtf8();
            Buffer.assign(Bytes.constData(), std::size_t(Bytes.size()));
            return Buffer.c_str();
        }
        Buffer.push_back(char(C.unicode()));
    }
    return Buffer.c_str();
}

// True when Text is blanks alone (what trimmed() would empty).
bool IsBlankText(QStringView Text)
{
    for (QChar C : Text)
        if (!C.isSpace())
            return false;
    return true;
}

// The description every object starts with.
const TksDescRef& BlankDesc()
{
    static const TksDescRef Blank = [] {
        TksDescRef D(new TksPropertyDesc);
        D->OpenQuote = KDoubleQuote;
        D->CloseQuote = KDoubleQuote;
        D->ItemSeparator = KItemSeparator;
        return D;
    }();
    return Blank;
}

// The shared descriptions of one slot of one class (a root: its class and slot -1).
// A slot normally has one; a constructor that adjusts its children by level or
// edition makes a few.
struct TDescKey {
    const TksPropertyClass* Class;
    int Slot;
    bool operator==(const TDescKey& Other) const { return Class == Other.Class && Slot == Other.Slot; }
};
struct TDescKeyHash {
    std::size_t operator()(const TDescKey& K) const
    {
        return std::hash<const void*>()(K.Class) ^ (std::size_t(K.Slot) * 0x9E3779B97F4A7C15ull);
    }
};
// More variants than this are not kept: such objects keep descriptions of their own.
constexpr std::size_t KMaxDescVariants = 16;

std::unordered_map<TDescKey, std::vector<TksDescRef>, TDescKeyHash>& SharedDescs()
{
    static std::unordered_map<TDescKey, std::vector<TksDescRef>, TDescKeyHash> Descs;
    return Descs;
}

std::size_t HashOf(const QString& Text)
{
    return qHash(QStringView(Text));
}
std::size_t HashOf(bool On)
{
    return On ? 1 : 0;
}
std::size_t HashOf(int N)
{
    return std::size_t(N);
}
std::size_t HashOf(const TksPropertyClass* Class)
{
    return std::hash<const void*>()(Class);
}
std::size_t HashOf(const OleVariant&)
{
    return 0; // candidates are told apart by comparing the value
}

// Changes remembered per description; past this many a change makes a copy.
constexpr std::size_t KMaxDescChanges = 64;

// Depth of the creations under way: descriptions are shared when the outermost ends,
// after every constructor has adjusted its children.
int GCreateDepth = 0;

} // namespace

// Sets one field of P's description. An object that holds its description alone
// changes it in place; a shared one is swapped for the remembered result of the
// same change, or for a copy that is then remembered.
template <class Field, class V>
void SetDescField(TksBaseProperty& P, Field TksPropertyDesc::*Member, const V& NewValue)
{
    const TksPropertyDesc& Now = P.Desc();
    if (Now.*Member == NewValue)
        return;
    if (P.FDesc.IsAlone()) {
        P.FDesc.get()->*Member = NewValue;
        P.FDesc->Changes.Items.clear(); // made from what it was
        return;
    }
    const std::ptrdiff_t Offset = reinterpret_cast<const char*>(&(Now.*Member)) - reinterpret_cast<const char*>(&Now);
    std::vector<TksDescChanges::Change>& Changes = Now.Changes.Items;
    // A text shared with the one of a change already made (a string literal of the
    // model, a constant) finds it without hashing.
    if constexpr (std::is_same_v<V, QString>)
        for (const TksDescChanges::Change& C : Changes)
            if (C.Field == Offset) {
                const QString& Made = C.Result.get()->*Member;
                if (Made.constData() == NewValue.constData() && Made.size() == NewValue.size()) {
                    P.FDesc = C.Result;
                    return;
                }
            }
    const std::size_t Hash = HashOf(NewValue);
    for (const TksDescChanges::Change& C : Changes)
        if (C.Field == Offset && C.Hash == Hash && C.Result.get()->*Member == NewValue) {
            P.FDesc = C.Result;
            return;
        }
    TksDescRef Result(new TksPropertyDesc(Now));
    Result.get()->*Member = NewValue;
    if (Changes.size() < KMaxDescChanges)
        Changes.push_back(TksDescChanges::Change{Offset, Hash, Result});
    P.FDesc = Result;
}

// ---------------------------------------------------------------------------------------
// Children

void TksSlotArray::reserve(std::size_t Count)
{
    if (F || Count == 0)
        return;
    static_assert(sizeof(Block) % alignof(Item) == 0, "the elements follow the block aligned");
    void* Memory = ::operator new(sizeof(Block) + Count * sizeof(Item));
    F = new (Memory) Block{0, std::uint32_t(Count)};
}

void TksSlotArray::push_back(Item Child)
{
    if (!F || F->Count == F->Capacity) {
        // Grows by moving into a larger block (reserve makes this rare).
        Block* Old = F;
        F = nullptr;
        reserve(Old ? std::size_t(Old->Capacity) * 2 : 4);
        if (Old) {
            for (std::uint32_t I = 0; I < Old->Count; ++I) {
                new (F->Items() + I) Item(std::move(Old->Items()[I]));
                Old->Items()[I].~Item();
            }
            F->Count = Old->Count;
            ::operator delete(Old);
        }
    }
    new (F->Items() + F->Count) Item(std::move(Child));
    ++F->Count;
}

void TksSlotArray::clear()
{
    if (!F)
        return;
    Block* Old = F;
    F = nullptr;
    for (std::uint32_t I = 0; I < Old->Count; ++I)
        Old->Items()[I].~Item();
    ::operator delete(Old);
}

// ---------------------------------------------------------------------------------------
// Descriptions

bool TksPropertyDesc::operator==(const TksPropertyDesc& Other) const
{
    return Class == Other.Class && PropType == Other.PropType && ValueKind == Other.ValueKind && IsVisible == Other.IsVisible
        && Compact == Other.Compact && ForceDisableVariable == Other.ForceDisableVariable
        && AllowEmptyValue == Other.AllowEmptyValue && KeepKeyCase == Other.KeepKeyCase
        && NoScript == Other.NoScript && Caption == Other.Caption && ScriptKey == Other.ScriptKey
        && DefaultValue == Other.DefaultValue && OpenQuote == Other.OpenQuote && CloseQuote == Other.CloseQuote
        && ItemSeparator == Other.ItemSeparator && Group == Other.Group && Description == Other.Description
        && AddProps == Other.AddProps;
}

void TksBaseProperty::SetKind(ksPropType Type, int Kind)
{
    SetDescField(*this, &TksPropertyDesc::PropType, Type);
    SetDescField(*this, &TksPropertyDesc::ValueKind, Kind);
}

TksBaseProperty::TExtras& TksBaseProperty::Extras()
{
    if (!FExtras)
        FExtras = std::make_unique<TExtras>();
    return *FExtras;
}

const TksBaseProperty::TExtras& TksBaseProperty::NoExtras()
{
    static const TExtras None;
    return None;
}

TksPropertyDesc& TksBaseProperty::EditDesc()
{
    FDesc.Detach();
    return *FDesc;
}

void TksBaseProperty::ShareDescriptions(int Slot)
{
    TksDescChanges* Own = &FDesc->Changes;
    if (!Own->Kept) {
        std::vector<TksDescRef>& Variants = SharedDescs()[TDescKey{Owner ? &Owner->Class() : &Class(), Slot}];
        const TksDescRef* Match = nullptr;
        for (const TksDescRef& V : Variants)
            if (V == FDesc || *V == *FDesc) {
                Match = &V;
                break;
            }
        if (!Match && Variants.size() < KMaxDescVariants) {
            Own->Kept = true;
            Own->StartValue = Value;
            Variants.push_back(FDesc);
            Match = &Variants.back();
        }
        if (Match)
            FDesc = *Match;
        Own = &FDesc->Changes;
    }
    if (Own->Kept) {
        // A value still as it started, or at its default, shares that text.
        if (Value == Own->StartValue)
            Value = Own->StartValue;
        else if (Value == FDesc->DefaultValue)
            Value = FDesc->DefaultValue;
    }
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        FSlots[I]->ShareDescriptions(int(I));
}

// ---------------------------------------------------------------------------------------
// Classes and slots

TksPropertyClass::TksPropertyClass(const char* ClassName, const TksPropertyClass* Parent,
                                   TksPropertyFactory Factory, std::initializer_list<TksSlotDecl> OwnSlots)
    : FClassName(QString::fromLatin1(ClassName)), FParent(Parent), FFactory(Factory)
{
    if (Parent) {
        FSlots = Parent->FSlots;
        FUpperNames = Parent->FUpperNames;
    }
    for (const TksSlotDecl& Decl : OwnSlots) {
        const QString Name = QString::fromLatin1(Decl.Name);
        if (Name.isEmpty() || !IsAscii(Name) || !Decl.Class)
            throw std::logic_error(std::string(ClassName) + ": a slot needs an ASCII name and a class");
        const QByteArray Upper = AsciiUpper(Name);
        if (std::find(FUpperNames.begin(), FUpperNames.end(), Upper) != FUpperNames.end())
            throw std::logic_error(std::string(ClassName) + ": slot '" + Decl.Name
                                   + "' is declared twice (names compare ignoring case)");
        FSlots.push_back(TksSlot{Name, Decl.Class});
        FUpperNames.push_back(Upper);
    }
    for (const TksSlot& Slot : FSlots)
        FNames.push_back(Slot.Name.toLatin1());
    for (std::size_t I = 0; I < FNames.size(); ++I)
        FIndexByName.emplace(std::string_view(FNames[I].constData(), std::size_t(FNames[I].size())), int(I));
}

int TksPropertyClass::IndexOf(QAnyStringView Name) const
{
    // Slot names are ASCII: a name in Latin-1 or UTF-8 is looked up by its bytes
    // (model code names slots with literals), and so is an ASCII name in UTF-16.
    char Buffer[64];
    const std::string_view Bytes = Name.visit([&Buffer](auto View) -> std::string_view {
        if constexpr (std::is_same_v<decltype(View), QStringView>) {
            if (View.size() > qsizetype(sizeof(Buffer)))
                return std::string_view();
            std::size_t N = 0;
            for (QChar C : View) {
                if (C.unicode() >= 0x80)
                    return std::string_view("\x80", 1); // no slot has such a name
                Buffer[N++] = char(C.unicode());
            }
            return std::string_view(Buffer, N);
        } else {
            return std::string_view(reinterpret_cast<const char*>(View.data()), std::size_t(View.size()));
        }
    });
    if (Bytes.data()) {
        const auto It = FIndexByName.find(Bytes);
        return It == FIndexByName.end() ? -1 : It->second;
    }
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (FSlots[I].Name == Name)
            return int(I);
    return -1;
}

int TksPropertyClass::IndexOfText(QStringView Name) const
{
    if (IsAscii(Name)) {
        const QByteArray Upper = AsciiUpper(Name);
        for (std::size_t I = 0; I < FUpperNames.size(); ++I)
            if (FUpperNames[I] == Upper)
                return int(I);
        return -1;
    }
    const QString Text = Name.toString();
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (IsSameText(FSlots[I].Name, Text))
            return int(I);
    return -1;
}

int TksPropertyClass::IndexOfText(const char* Utf8Name, int From) const
{
    // Names are unique ignoring case, so where the search starts changes nothing.
    const std::size_t Count = FUpperNames.size();
    const std::size_t Start = From > 0 && std::size_t(From) < Count ? std::size_t(From) : 0;
    // The slot at the hint first: a load finds most names there. A name equal to a
    // slot's upper-case one is ASCII, so the check for other characters can wait.
    if (Start < Count && SameAsciiName(FUpperNames[Start], Utf8Name))
        return int(Start);
    if (HasNonAscii(Utf8Name))
        return IndexOfText(QString::fromUtf8(Utf8Name));
    for (std::size_t K = 1; K < Count; ++K) {
        const std::size_t I = Start + K < Count ? Start + K : Start + K - Count;
        if (SameAsciiName(FUpperNames[I], Utf8Name))
            return int(I);
    }
    return -1;
}

bool TksPropertyClass::InheritsFrom(const TksPropertyClass& Other) const
{
    for (const TksPropertyClass* C = this; C; C = C->FParent)
        if (C == &Other)
            return true;
    return false;
}

std::unique_ptr<TksBaseProperty> TksPropertyClass::Create(TksBaseProperty* Owner, int Level, int ProFlag) const
{
    struct Depth {
        Depth() { ++GCreateDepth; }
        ~Depth() { --GCreateDepth; }
    };
    std::unique_ptr<TksBaseProperty> Object;
    {
        const Depth Creating;
        Object.reset(FFactory(TksCreateArgs(Owner, Level, ProFlag, this)));
    }
    // A whole tree made: its objects share descriptions with those made before.
    if (GCreateDepth == 0 && !Owner)
        Object->ShareDescriptions(-1);
    return Object;
}

const TksPropertyClass& TksBaseProperty::ClassInfo()
{
    static const TksPropertyClass Info("TksBaseProperty", nullptr, &ksPropertyFactory<TksBaseProperty>, {});
    return Info;
}

// ---------------------------------------------------------------------------------------
// Slot adjustments

TksSlotSetter& TksSlotSetter::Caption(const QString& Text)
{
    P.SetCaption(Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::ScriptKey(const QString& Key)
{
    SetDescField(P, &TksPropertyDesc::ScriptKey, Key);
    return *this;
}

TksSlotSetter& TksSlotSetter::KeepKeyCase(bool On)
{
    SetDescField(P, &TksPropertyDesc::KeepKeyCase, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::DefaultValue(const QString& Text)
{
    SetDescField(P, &TksPropertyDesc::DefaultValue, Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Value(const QString& Text)
{
    P.SetValue(Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Description(const QString& Text)
{
    SetDescField(P, &TksPropertyDesc::Description, Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Group(const QString& Text)
{
    SetDescField(P, &TksPropertyDesc::Group, Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Starts(const QString& Default)
{
    return DefaultValue(Default).Value(Default);
}

TksSlotSetter& TksSlotSetter::IsVisible(bool On)
{
    SetDescField(P, &TksPropertyDesc::IsVisible, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::NoScript(bool On)
{
    SetDescField(P, &TksPropertyDesc::NoScript, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::Compact(bool On)
{
    SetDescField(P, &TksPropertyDesc::Compact, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::ForceDisableVariable(bool On)
{
    SetDescField(P, &TksPropertyDesc::ForceDisableVariable, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::AllowEmptyValue(bool On)
{
    SetDescField(P, &TksPropertyDesc::AllowEmptyValue, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::Quotes(const QString& Open, const QString& Close)
{
    SetDescField(P, &TksPropertyDesc::OpenQuote, Open);
    SetDescField(P, &TksPropertyDesc::CloseQuote, Close);
    return *this;
}

TksSlotSetter& TksSlotSetter::AlwaysWritten()
{
    // One random default for the whole program: objects of a slot stay alike.
    static const QString KNoRealValue = RandomDigits(8);
    SetDescField(P, &TksPropertyDesc::DefaultValue, KNoRealValue);
    SetDescField(P, &TksPropertyDesc::AllowEmptyValue, true);
    return *this;
}

TksSlotSetter& TksSlotSetter::SelectValues(const QString& Choices)
{
    return AddProp(QStringLiteral("SelectValues"), OleVariant(Choices));
}

TksSlotSetter& TksSlotSetter::NonFixedCMB(bool On)
{
    return AddProp(QStringLiteral("NonFixedCMB"), OleVariant(On));
}

TksSlotSetter& TksSlotSetter::DisableEmptyCMB(bool On)
{
    return AddProp(QStringLiteral("DisableEmptyCMB"), OleVariant(On));
}

TksSlotSetter& TksSlotSetter::ExternalStyle(bool On)
{
    return AddProp(QStringLiteral("ExternalStyle"), OleVariant(On));
}

TksSlotSetter& TksSlotSetter::AddProp(const QString& Key, const OleVariant& Value)
{
    // The table is built in the shared work table and copied into AddProps.
    TksParams& Params = GetGlobalParams();
    Params.SetParams(P.Desc().AddProps);
    Params.SetValue(Key, Value);
    SetDescField(P, &TksPropertyDesc::AddProps, Params.GetParams());
    Params.SetParams(OleVariant());
    return *this;
}

TksParams& GetGlobalParams()
{
    static TksParams Params;
    return Params;
}

// ---------------------------------------------------------------------------------------
// TksBaseProperty

// A model holds millions of objects: one fits a 96-byte heap block (88 bytes and
// the allocator's 8) on a 64-bit system.
static_assert(sizeof(void*) != 8 || sizeof(TksBaseProperty) <= 88, "a property object grew past 88 bytes");

TksBaseProperty::TksBaseProperty(const TksCreateArgs& Args)
    : Owner(Args.Owner()), ID(GPropertyCounter++), Level(Args.Level()), ProFlag(Args.ProFlag()),
      FDesc(BlankDesc())
{
    SetDescField(*this, &TksPropertyDesc::Class, &Args.Class());
    CreateSubProperties();
}

TksBaseProperty::~TksBaseProperty()
{
    Owner = nullptr;
    FSlots.clear();
}

QString TksBaseProperty::OwnerSlotName() const
{
    if (Owner)
        for (int I = 0; I < Owner->SubPropertyCount(); ++I)
            if (Owner->SubProperty(I) == this)
                return Owner->SlotName(I);
    return QString();
}

TksBaseProperty& TksBaseProperty::Prop(QAnyStringView SlotName) const
{
    const int Index = Class().IndexOf(SlotName);
    if (Index < 0 || Index >= SubPropertyCount())
        throw std::logic_error(ClassName().toStdString() + " has no slot '" + SlotName.toString().toStdString()
                               + "'");
    return *FSlots[std::size_t(Index)];
}

void TksBaseProperty::HideSlots(std::initializer_list<const char*> SlotNames) const
{
    for (const char* Name : SlotNames)
        Slot(Name).Hidden();
}

void TksBaseProperty::WrongSlotClass(QAnyStringView SlotName, const TksPropertyClass& Wanted) const
{
    throw std::logic_error(ClassName().toStdString() + ": slot '" + SlotName.toString().toStdString() + "' holds "
                           + Prop(SlotName).ClassName().toStdString() + ", not "
                           + Wanted.ClassName().toStdString());
}

void TksBaseProperty::ClearProperties()
{
    FSlots.clear();
}

void TksBaseProperty::CreateSubProperties()
{
    ClearProperties();
    const int Count = Class().SlotCount();
    FSlots.reserve(std::size_t(Count));
    for (int I = 0; I < Count; ++I) {
        const TksSlot& Slot = Class().SlotAt(I);
        std::unique_ptr<TksBaseProperty> Child = Slot.Class().Create(this, Level, ProFlag);
        Child->SetCaption(Slot.Name);
        FSlots.push_back(std::move(Child));
    }
}

QString TksBaseProperty::GetValue() const
{
    return Value;
}

void TksBaseProperty::SetValue(const QString& NewValue)
{
    // A value equal to the default shares its text.
    Value = NewValue == FDesc->DefaultValue ? FDesc->DefaultValue : NewValue;
}

QString TksBaseProperty::GetStoredValue() const
{
    return Value;
}

QString TksBaseProperty::GetCaption() const
{
    return FDesc->Caption;
}

void TksBaseProperty::SetCaption(const QString& NewCaption)
{
    SetDescField(*this, &TksPropertyDesc::Caption, NewCaption);
}

void TksBaseProperty::CollectIDRange(int& Min, int& Max) const
{
    if (ID < Min)
        Min = ID;
    if (ID > Max)
        Max = ID;
    for (const auto& S : FSlots)
        S->CollectIDRange(Min, Max);
}

void TksBaseProperty::SetLevel(int NewLevel)
{
    Level = NewLevel;
}

OleVariant TksBaseProperty::RequestValue(TksBaseProperty* Sender, const QString& Name)
{
    if (OnRequestValue()) {
        OleVariant Result;
        OnRequestValue()(Sender, Name, Result);
        return Result;
    }
    if (Owner)
        return Owner->RequestValue(Sender, Name);
    return OleVariant();
}

bool TksBaseProperty::IsEmpty() const
{
    return IsNullText(Value, FDesc->AllowEmptyValue);
}

QString TksBaseProperty::GetScriptValue(TksJSVariableList* VarList, const QString& Key, const QString& Literal) const
{
    if (!IsVariable || !VarList)
        return Literal;
    if (const TksJSVariable* Existing = VarList->FindByValue(Literal))
        return Existing->Name;
    const QString Name = VarList->GetUniqueName(Key);
    // Every name of this key is taken: the literal itself keeps the script valid.
    if (Name.isEmpty())
        return Literal;
    TksJSVariable* Var = VarList->Add();
    Var->Name = Name;
    Var->Value = Literal;
    return Name;
}

QString TksBaseProperty::Indent(int Level)
{
    const int Count = Level * ExpressionIndent;
    return Count > 0 ? QString(Count, QLatin1Char(' ')) : QString();
}

QString TksBaseProperty::ApplyKeyCase(const QString& Key) const
{
    return FDesc->KeepKeyCase ? Key : Key.toLower();
}

QString TksBaseProperty::ScriptKeyFor(const QString& Name) const
{
    const QString& Key = FDesc->ScriptKey;
    return ApplyKeyCase(!Key.isEmpty() && !Name.isEmpty() ? Key : Name);
}

QString TksBaseProperty::QuoteKey(const QString& Key) const
{
    return QuotePropNames ? KDoubleQuote + Key + KDoubleQuote : Key;
}

QString TksBaseProperty::QuoteLiteral(const QString& Text) const
{
    const QString& OpenQuote = FDesc->OpenQuote;
    const QString& CloseQuote = FDesc->CloseQuote;
    // A bare text is code to the page: only a name or a number stays bare.
    if (OpenQuote.isEmpty() && CloseQuote.isEmpty())
        return ScriptBareLiteral(Text);
    const bool JSString = OpenQuote.size() == 1 && OpenQuote == CloseQuote
        && (OpenQuote.at(0) == u'"' || OpenQuote.at(0) == u'\'');
    const QString Body = JSString ? EscapeJSString(Text, OpenQuote.at(0)) : Text;
    QString Result;
    Result.reserve(OpenQuote.size() + Body.size() + CloseQuote.size());
    Result += OpenQuote;
    Result += Body;
    Result += CloseQuote;
    return Result;
}

QString TksBaseProperty::ScriptTextLiteral(const QString& Text) const
{
    return QuoteLiteral(Text);
}

QString TksBaseProperty::WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                                     const QString& Separator) const
{
    if (FDesc->NoScript || IsEmpty())
        return QString();
    const QString V = GetValue();
    if (IsSameText(V, FDesc->DefaultValue))
        return QString();

    QString Literal;
    switch (FDesc->ValueKind) {
    case vkText:
        // One line needs no joining, only trimming.
        Literal = ScriptTextLiteral(V.contains(u'\r') || V.contains(u'\n') ? JoinTrimmedLines(V) : V.trimmed());
        if (Literal.isEmpty())
            return QString();
        break;
    case vkInteger:
        Literal = ScriptIntegerLiteral(V);
        break;
    case vkBoolean:
        Literal = ScriptBooleanLiteral(V);
        break;
    case vkImage:
        Literal = QuoteLiteral(ImageUrlPrefix + FileNamePart(V));
        break;
    case vkColor:
        Literal = QuoteLiteral(ColorValueText(V));
        break;
    default:
        return QString();
    }
    const QString Key = ScriptKeyFor(Name);
    return ScriptLine(Level, QuoteKey(Key), Separator, GetScriptValue(VarList, Key, Literal));
}

QString ColorValueText(const QString& Value)
{
    const QString Color = Value.trimmed();
    // An integer is a platform colour value; "#...", a colour name and any other
    // text are written as they stand.
    if (!Color.startsWith(u'#') && IsIntegerText(Color))
        return QLatin1Char('#') + ColorToHex(TColor(Color.toInt()));
    return Color;
}

QString TksBaseProperty::ScriptLine(int Level, const QString& Key, const QString& Separator, const QString& Value)
{
    const int Blanks = std::max(0, Level * ExpressionIndent);
    QString Line;
    Line.reserve(Blanks + Key.size() + Separator.size() + Value.size());
    Line.resize(Blanks, QLatin1Char(' '));
    Line += Key;
    Line += Separator;
    Line += Value;
    return Line;
}

QString TksBaseProperty::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    static const QString KColon = QStringLiteral(":");
    QString Text;
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        const QString Line = FSlots[I]->WriteScript(Class().SlotAt(int(I)).Name, Level + 1, VarList, KColon);
        if (Line.isEmpty())
            continue;
        if (!Text.isEmpty())
            Text += FDesc->ItemSeparator;
        Text += KCRLF;
        Text += Line;
    }
    return Text;
}

bool TksBaseProperty::HasSubProperties() const
{
    return !FSlots.empty();
}

bool TksBaseProperty::HasChangedValues() const
{
    for (const auto& S : FSlots) {
        if (!IsSameText(S->GetValue(), S->Desc().DefaultValue))
            return true;
        if (S->HasChangedValues())
            return true;
    }
    return false;
}

TksBaseProperty* TksBaseProperty::FindByID(int AID) const
{
    if (ID == AID)
        return const_cast<TksBaseProperty*>(this);
    for (const auto& S : FSlots)
        if (TksBaseProperty* Found = S->FindByID(AID))
            return Found;
    return nullptr;
}

TksBaseProperty* TksBaseProperty::FindByName(QStringView Name) const
{
    const int Index = Class().IndexOfText(Name);
    return Index >= 0 && Index < SubPropertyCount() ? FSlots[std::size_t(Index)].get() : nullptr;
}

TksBaseProperty* TksBaseProperty::FindByCaption(const QString& Text) const
{
    for (const auto& S : FSlots)
        if (IsSameText(S->GetCaption(), Text))
            return S.get();
    return nullptr;
}

TksBaseProperty* TksBaseProperty::FindByScriptKey(const QString& Key) const
{
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        const TksBaseProperty& S = *FSlots[I];
        QString SKey = S.Desc().ScriptKey;
        if (SKey.isEmpty())
            SKey = S.GetCaption();
        if (SKey.isEmpty())
            SKey = Class().SlotAt(int(I)).Name;
        if (IsSameText(SKey, Key))
            return FSlots[I].get();
    }
    return nullptr;
}

void TksBaseProperty::ClearValues()
{
    for (const auto& S : FSlots) {
        S->SetValue(QString());
        S->ClearValues();
    }
}

TksBaseProperty* TksBaseProperty::GetRootProperty() const
{
    if (PropItem())
        return const_cast<TksBaseProperty*>(this);
    return Owner ? Owner->GetRootProperty() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Import from a script object

void TksBaseProperty::ImportFromJSObject(const TksJSObjectView& JSObject)
{
    const QStringList Names = JSObject.PropertyNames();
    for (const QString& Key : Names) {
        const int Type = JSObject.TypeOf(Key);
        TksBaseProperty* P = FindByScriptKey(Key);
        if (!P)
            continue;
        if (Type == TksJSObjectView::jsObject) {
            if (std::unique_ptr<TksJSObjectView> Object = JSObject.ValueAsObject(Key))
                P->ImportFromJSObject(*Object);
        } else if (Type == TksJSObjectView::jsString || Type == TksJSObjectView::jsNumber
                   || Type == TksJSObjectView::jsBoolean) {
            const QString Before = P->GetValue();
            P->ImportJSValue(JSObject, Key);
            P->NoteValueSet(Before);
        }
    }
}

void TksBaseProperty::ImportJSValue(const TksJSObjectView& JSObject, const QString& Key)
{
    if (JSObject.TypeOf(Key) == TksJSObjectView::jsString)
        SetValue(JSObject.ValueAsText(Key));
}

// ---------------------------------------------------------------------------------------
// Property sets

TksPropItem::~TksPropItem()
{
    delete Property;
}

TksBaseProperty* TksPropItem::CreateProperty(const TksPropertyClass& PropertyClass, int Level, int ProFlag)
{
    std::unique_ptr<TksBaseProperty> Root = PropertyClass.Create(nullptr, Level, ProFlag);
    delete Property;
    Property = Root.release();
    Property->SetPropItem(this);
    MinPropID = INT_MAX;
    MaxPropID = -INT_MAX;
    Property->CollectIDRange(MinPropID, MaxPropID);
    if (FCollection)
        FCollection->RangesChanged();
    return Property;
}

TksPropList::~TksPropList()
{
    Clear();
}

TksPropItem* TksPropList::Add()
{
    FItems.push_back(std::make_unique<TksPropItem>(this));
    FRangesValid = false;
    return FItems.back().get();
}

void TksPropList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
    FRangesValid = false;
}

void TksPropList::Clear()
{
    FItems.clear();
    FRangesValid = false;
}

TksPropItem* TksPropList::FindByID(int ItemID) const
{
    for (const auto& Item : FItems)
        if (Item->ItemID == ItemID)
            return Item.get();
    return nullptr;
}

TksBaseProperty* TksPropList::FindPropertyLinear(int ID) const
{
    for (const auto& Item : FItems)
        if (Item->Property && Item->MinPropID <= ID && ID <= Item->MaxPropID)
            if (TksBaseProperty* Found = Item->Property->FindByID(ID))
                return Found;
    return nullptr;
}

void TksPropList::BuildRangeIndex() const
{
    FRanges.clear();
    FRanges.reserve(FItems.size());
    for (std::size_t I = 0; I < FItems.size(); ++I) {
        const TksPropItem& Item = *FItems[I];
        if (Item.Property && Item.MinPropID <= Item.MaxPropID)
            FRanges.push_back(Range{Item.MinPropID, Item.MaxPropID, int(I), Item.Property});
    }
    std::sort(FRanges.begin(), FRanges.end(),
              [](const Range& A, const Range& B) { return A.Min != B.Min ? A.Min < B.Min : A.Index < B.Index; });
    FRangesDisjoint = true;
    for (std::size_t I = 1; I < FRanges.size(); ++I)
        if (FRanges[I - 1].Max >= FRanges[I].Min) {
            FRangesDisjoint = false;
            break;
        }
    FRangesValid = true;
}

TksBaseProperty* TksPropList::FindPropertyByID(int ID) const
{
    // Ranges of sets normally do not overlap (each tree takes one run of IDs), so the
    // one range holding ID is found by binary search; overlapping ranges fall back to
    // asking every set in order.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        if (!FRangesValid)
            BuildRangeIndex();
        if (!FRangesDisjoint)
            return FindPropertyLinear(ID);
        auto It = std::upper_bound(FRanges.begin(), FRanges.end(), ID,
                                   [](int Value, const Range& R) { return Value < R.Min; });
        if (It == FRanges.begin())
            return nullptr;
        const Range& R = *(It - 1);
        const TksPropItem* Item = R.Index < Count() ? FItems[std::size_t(R.Index)].get() : nullptr;
        if (!Item || Item->Property != R.Root || Item->MinPropID != R.Min || Item->MaxPropID != R.Max) {
            FRangesValid = false; // a set changed behind the index
            continue;
        }
        return ID <= R.Max ? Item->Property->FindByID(ID) : nullptr;
    }
    return FindPropertyLinear(ID);
}

// ---------------------------------------------------------------------------------------
// Script text helpers

bool ScriptSummaryOnly()
{
    return GSummaryDepth > 0;
}

TksScriptSummaryScope::TksScriptSummaryScope()
{
    ++GSummaryDepth;
}

TksScriptSummaryScope::~TksScriptSummaryScope()
{
    --GSummaryDepth;
}

QString WrapScriptBlock(const QString& Text, int Level, const QString& Open, const QString& Close)
{
    const QString I = TksBaseProperty::Indent(Level);
    if (Text.contains(KCRLF) || Text.size() >= 120)
        return KCRLF + I + Open + Text + KCRLF + I + Close;
    return I + Open + Text + Close;
}

QString ScriptIntegerLiteral(const QString& Value)
{
    const QString Text = Value.trimmed();
    const bool Negative = Text.startsWith(u'-');
    const QStringView Digits = QStringView(Text).mid(Negative ? 1 : 0);
    if (Digits.isEmpty() || !std::all_of(Digits.begin(), Digits.end(), [](QChar C) { return C >= u'0' && C <= u'9'; }))
        return QLatin1Char('"') + EscapeJSString(Value) + QLatin1Char('"');
    // A leading zero would make an octal number or a syntax error of it.
    qsizetype Zeros = 0;
    while (Zeros + 1 < Digits.size() && Digits.at(Zeros) == u'0')
        ++Zeros;
    QString Literal = Negative ? QStringLiteral("-") : QString();
    Literal += Digits.mid(Zeros);
    return Literal;
}

QString ScriptBooleanLiteral(const QString& Value)
{
    for (const char* Word : {"true", "false"})
        if (Value.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0)
            return QLatin1String(Word);
    return QLatin1Char('"') + EscapeJSString(Value) + QLatin1Char('"');
}

bool IsScriptIdentifier(QStringView Text)
{
    static const QSet<QString> Reserved = [] {
        QSet<QString> Words;
        for (const char* Word :
             {"await", "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do",
              "else", "enum", "export", "extends", "false", "finally", "for", "function", "if", "implements",
              "import", "in", "instanceof", "interface", "let", "new", "null", "package", "private", "protected",
              "public", "return", "static", "super", "switch", "this", "throw", "true", "try", "typeof", "var",
              "void", "while", "with", "yield"})
            Words.insert(QString::fromLatin1(Word));
        return Words;
    }();
    if (Text.isEmpty() || (Text.front() >= u'0' && Text.front() <= u'9'))
        return false;
    const bool Letters = std::all_of(Text.begin(), Text.end(), [](QChar C) {
        return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_'
            || C == u'$';
    });
    return Letters && !Reserved.contains(Text.toString());
}

QString ScriptBareLiteral(const QString& Value)
{
    const QString Text = Value.trimmed();
    const QList<QStringView> Parts = QStringView(Text).split(u'.');
    if (std::all_of(Parts.begin(), Parts.end(), [](QStringView Part) { return IsScriptIdentifier(Part); }))
        return Text;
    return ScriptIntegerLiteral(Value);
}

QString ScriptObjectKey(const QString& Name)
{
    return IsScriptIdentifier(Name) ? Name : QLatin1Char('"') + EscapeJSString(Name) + QLatin1Char('"');
}

QString EscapeJSString(const QString& Text, QChar Quote)
{
    const auto NeedsEscape = [Quote](QChar C) {
        return C == u'\\' || C == u'"' || C == Quote || C == u'\r' || C == u'\n' || C == u'<'
            || C.unicode() == 0x2028 || C.unicode() == 0x2029;
    };
    if (std::none_of(Text.begin(), Text.end(), NeedsEscape))
        return Text;
    QString Result;
    Result.reserve(Text.size() + 8);
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text.at(I);
        switch (C.unicode()) {
        case u'\\':
            Result += QLatin1String("\\\\");
            break;
        case u'\r':
            Result += QLatin1String("\\r");
            break;
        case u'\n':
            Result += QLatin1String("\\n");
            break;
        case 0x2028:
            Result += QLatin1String("\\u2028");
            break;
        case 0x2029:
            Result += QLatin1String("\\u2029");
            break;
        case u'<':
            Result += C;
            if (I + 1 < N && Text.at(I + 1) == u'/') {
                Result += QLatin1String("\\/");
                ++I;
            }
            break;
        default:
            if (C == u'"' || C == Quote)
                Result += QLatin1Char('\\');
            Result += C;
        }
    }
    return Result;
}

// ---------------------------------------------------------------------------------------
// XML form

pugi::xml_node TksBaseProperty::SaveToXml(pugi::xml_node Parent, const QString& Name) const
{
    QString Text = GetValue();
    XmlText(Text);
    return SaveValueToXml(Parent, Name, Text);
}

void TksBaseProperty::XmlText(QString&) const
{
}

pugi::xml_node TksBaseProperty::SaveValueToXml(pugi::xml_node Parent, const QString& Name, const QString& Text) const
{
    static thread_local std::string Buffer;
    pugi::xml_node Node = Parent.append_child(Utf8Into(Name, Buffer));
    if (IsVariable)
        Node.append_attribute("IsVariable").set_value("1");
    // Text of blanks alone goes into a CDATA section: a parser drops blank text
    // unless told otherwise, which would lose the value.
    if (!Text.isEmpty())
        Node.append_child(IsBlankText(Text) ? pugi::node_cdata : pugi::node_pcdata)
            .set_value(Utf8Into(Text, Buffer));
    return Node;
}

void TksBaseProperty::NoteValueSet(const QString& Before)
{
    const QString Now = GetValue();
    if (IsSameText(Now, FDesc->DefaultValue) && !IsSameText(Before, Now))
        SavedAtDefault = true;
}

void TksBaseProperty::SaveSubPropertiesToXml(pugi::xml_node Parent) const
{
    // The elements the text form writes, as nodes below Parent: what is saved is
    // decided in one place.
    QByteArray Text;
    {
        TksXmlTextWriter Writer(Text, "");
        Writer.StartElement("Slots");
        SaveSlotsToXml(Writer);
        Writer.EndElement();
    }
    pugi::xml_document Doc;
    // As written: line ends inside values stay as they are.
    Doc.load_buffer(Text.constData(), std::size_t(Text.size()), pugi::parse_default & ~pugi::parse_eol,
                    pugi::encoding_utf8);
    for (pugi::xml_node Element : Doc.first_child().children())
        Parent.append_copy(Element);
}

void TksBaseProperty::SaveSubPropertiesToXml(TksXmlTextWriter& Writer) const
{
    SaveSlotsToXml(Writer);
}

bool TksBaseProperty::SaveSlotsToXml(TksXmlTextWriter& Writer) const
{
    bool Saved = false;
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        Saved = FSlots[I]->SaveSlotToXml(Writer, Class().SlotAt(int(I)).Name) || Saved;
    }
    return Saved;
}

bool TksBaseProperty::SaveSlotToXml(TksXmlTextWriter& Writer, const QString& Name) const
{
    // Saved when the value differs from its default or carries a variable mark, here
    // or anywhere below (a mark is kept even on a default value; so is a default set
    // in place of a starting value). An object whose own value needs no saving is
    // written all the same and taken back when nothing below it needed saving either:
    // a cut of the text, no node made and removed.
    QString Text = GetValue();
    const bool Own = IsVariable || SavedAtDefault || !IsSameText(Text, FDesc->DefaultValue);
    if (!Own && FSlots.empty())
        return false;
    const TksXmlTextWriter::TMark Mark = Writer.Mark();
    Writer.StartElement(Name);
    if (IsVariable)
        Writer.Attribute("IsVariable", "1");
    XmlText(Text);
    if (!Text.isEmpty()) {
        if (IsBlankText(Text)) {
            static thread_local std::string Buffer;
            Writer.CData(Utf8Into(Text, Buffer));
        } else {
            Writer.Text(Text);
        }
    }
    if (!SaveSlotsToXml(Writer) && !Own) {
        Writer.Rewind(Mark);
        return false;
    }
    Writer.EndElement();
    return true;
}

void TksBaseProperty::LoadFromXmlNode(pugi::xml_node Node, const QString& IsVariableText)
{
    // The element's text only when text is all it holds (a block's summary beside its
    // child elements is ignored). Each look at the document is a call into pugixml,
    // so a child is asked its type alone: node_null past the last one.
    const auto IsText = [](pugi::xml_node_type Type) {
        return Type == pugi::node_pcdata || Type == pugi::node_cdata;
    };
    const pugi::xml_node First = Node.first_child();
    bool OnlyText = IsText(First.type()) && Node.type() == pugi::node_element;
    bool Several = false;
    if (OnlyText) {
        for (pugi::xml_node Child = First.next_sibling();; Child = Child.next_sibling()) {
            const pugi::xml_node_type Type = Child.type();
            if (Type == pugi::node_null)
                break;
            Several = true;
            if (!IsText(Type)) {
                OnlyText = false;
                break;
            }
        }
    }
    if (!OnlyText || !Several) {
        // One text, the usual case, or none. A text the object holds already changes
        // nothing, so it is neither converted nor set (a block, whose text is empty,
        // skips making its summary twice).
        const char* Text = OnlyText ? First.value() : "";
        if (!SameAsciiText(Value, Text)) {
            const QString Before = GetValue();
            SetValue(OnlyText ? Utf8(Text) : QString());
            NoteValueSet(Before);
        }
    } else {
        QString Text;
        for (pugi::xml_node Child = First; Child; Child = Child.next_sibling())
            Text += Utf8(Child.value());
        const QString Before = GetValue();
        SetValue(Text);
        NoteValueSet(Before);
    }
    // Most elements carry no mark, and an empty text is false without a look.
    IsVariable = !IsVariableText.isEmpty() && TextToBool(IsVariableText);
}

// The stop list of a load: its words as views of the caller's list, which outlives
// the load, and the upper-case first letters of the ASCII ones, so that most element
// names are passed over by their first letter.
struct TksBaseProperty::StopWords {
    struct Word {
        QStringView Text;
        bool Ascii;
    };
    QVarLengthArray<Word, 8> Words;
    std::bitset<128> Firsts;
    bool AllAscii = true;

    explicit StopWords(QStringView List)
    {
        for (qsizetype From = 0, I = 0; I <= List.size(); ++I) {
            if (I < List.size() && List[I] != u';')
                continue;
            const QStringView Text = List.sliced(From, I - From);
            From = I + 1;
            if (Text.isEmpty())
                continue;
            const bool Ascii = IsAscii(Text);
            Words.append(Word{Text, Ascii});
            if (Ascii)
                Firsts.set(std::size_t(AsciiUpperOf(Text[0].unicode())));
            AllAscii = AllAscii && Ascii;
        }
    }

    // True when the element name Name is one of the words ignoring case. An ASCII
    // name against an ASCII word needs no conversion; any other pair is compared as
    // IsSameText compares them. Full upper-casing keeps an ASCII first letter as it
    // is, so an ASCII name and ASCII words can only match when their first letters do.
    bool Match(const char* Name) const
    {
        const auto First = static_cast<unsigned char>(Name[0]);
        if (AllAscii && First < 0x80 && !Firsts[std::size_t(AsciiUpperOf(First))])
            return false;
        const qsizetype Length = AsciiLength(Name);
        for (const Word& W : Words)
            if (Length >= 0 && W.Ascii ? SameAsciiWord(W.Text, Name, Length)
                                       : IsSameText(W.Text.toString(), Utf8(Name)))
                return true;
        return false;
    }
};

void TksBaseProperty::LoadSubPropertiesFromXml(pugi::xml_node FirstNode, const QString& StopList)
{
    // A project's load comes here once for every item: reading the list takes no
    // memory of its own.
    LoadSubPropertiesFromXml(FirstNode, StopWords(StopList));
}

void TksBaseProperty::LoadSubPropertiesFromXml(pugi::xml_node FirstNode, const StopWords& Stops)
{
    const TksPropertyClass& Slots = Class();
    int Next = 0;
    for (pugi::xml_node Node = FirstNode;; Node = Node.next_sibling()) {
        const pugi::xml_node_type Type = Node.type(); // node_null past the last sibling
        if (Type == pugi::node_null)
            break;
        if (Type != pugi::node_element)
            continue;
        const char* Name = Node.name();
        if (Stops.Match(Name))
            return;
        // Elements come in slot order, named as the slots are: the slot after the one
        // found last is tried as it is written, then searched for ignoring case.
        const int Index = Next < Slots.SlotCount() && SameAsciiText(Slots.SlotAt(Next).Name, Name)
                              ? Next
                              : Slots.IndexOfText(Name, Next);
        TksBaseProperty* S = Index >= 0 && Index < SubPropertyCount() ? FSlots[std::size_t(Index)].get() : nullptr;
        if (!S)
            continue;
        Next = Index + 1;
        const pugi::xml_attribute Mark = Node.attribute("IsVariable");
        S->LoadFromXmlNode(Node, Mark ? Utf8(Mark.value()) : QString());
        if (S->SubPropertyCount() > 0) // an object without slots takes nothing below
            S->LoadSubPropertiesFromXml(Node.first_child(), Stops);
    }
}

// --- property exchange ---------------------------------------------------------

void ExportPropertyTreeLevel(Iks_Properties* Collection, TksBaseProperty* Prop)
{
    if (!Collection || !Prop)
        return;
    OleCheck(Collection->Clear());
    for (int I = 0; I < Prop->SubPropertyCount(); ++I) {
        TksBaseProperty* S = Prop->SubProperty(I);
        if (!S)
            continue;
        ComPtr<IDispatch> Entry;
        OleCheck(Collection->Add(Entry.put()));
        ComPtr<Iks_Property> Item = Entry.as<Iks_Property>();
        if (!Item)
            throw EOleException(QStringLiteral("The property collection gave no property"), E_NOINTERFACE);
        OleCheck(Item->put_ID(S->ID));
        OleCheck(Item->put_RealName(Prop->SlotName(I)));
        OleCheck(Item->put_VisibleName(S->GetCaption()));
        OleCheck(Item->put_PropValue(S->GetValue()));
        OleCheck(Item->put_DefaultValue(S->Desc().DefaultValue));
        OleCheck(Item->put_VisibleValue(S->GetStoredValue()));
        OleCheck(Item->put_Description(S->Desc().Description));
        OleCheck(Item->put_IsVisible(S->Desc().IsVisible ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(Item->put_IsVariable(S->IsVariable ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(Item->put_PropType(S->Desc().PropType));
        OleCheck(Item->put_AddProps(S->Desc().AddProps));
        OleCheck(Item->put_ForceDisableVariable(S->Desc().ForceDisableVariable ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(Item->put_Group(S->Desc().Group));
        if (S->HasSubProperties()) {
            ComPtr<Iks_Properties> Nested = Coks_Properties::Create();
            OleCheck(Item->put_Properties(Nested.get()));
            ExportPropertyTreeLevel(Nested.get(), S);
        }
    }
}

void ExportPropertyTree(Iks_Properties* Collection, TksBaseProperty* Root)
{
    try {
        ExportPropertyTreeLevel(Collection, Root);
    } catch (const std::exception& E) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(E.what()), KsMsgButtons::OK);
    }
}

void ImportPropertyTreeLevel(Iks_Properties* Collection, TksBaseProperty* Prop)
{
    if (!Collection || !Prop)
        return;
    for (const ComPtr<Iks_Property>& Item : KsEntries<Iks_Property>(Collection)) {
        QString Name;
        OleCheck(Item->get_RealName(&Name));
        TksBaseProperty* S = Prop->FindByName(Name);
        if (S) {
            QString Value;
            VARIANT_BOOL IsVariable = VARIANT_FALSE;
            OleVariant AddProps;
            OleCheck(Item->get_PropValue(&Value));
            OleCheck(Item->get_IsVariable(&IsVariable));
            OleCheck(Item->get_AddProps(&AddProps));
            S->SetValue(Value);
            S->IsVariable = IsVariable != VARIANT_FALSE;
            SetDescField(*S, &TksPropertyDesc::AddProps, AddProps);
        }
        ComPtr<Iks_Properties> Nested;
        OleCheck(Item->get_Properties(Nested.put()));
        if (Nested && S) {
            std::int32_t NestedCount = 0;
            OleCheck(Nested->get_Count(&NestedCount));
            if (NestedCount > 0)
                ImportPropertyTreeLevel(Nested.get(), S);
        }
    }
}

void ImportPropertyTree(Iks_Properties* Collection, TksBaseProperty* Root)
{
    ImportPropertyTreeLevel(Collection, Root);
}
