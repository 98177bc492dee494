/*
 * Tests the object base KsComObject and the error guard ks_guard, using Fruit, which implements
 * IFruit and ICrate. The first tests cover QueryInterface identity, reference counts, the
 * module-wide object count and counting under threads. The later tests cover how ks_guard turns
 * each kind of exception into an HRESULT plus per-thread error text that OleCheck later consumes.
 * They also cover how ks_guard clears out-parameters and releases them on failure.
 */
#include "kscomerror.h"
#include "kscomobject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// IFruit derives from IDispatch, so KsComObject supplies the default dispatch part checked in the
// first test.
struct IFruit : IDispatch {
    static constexpr GUID uuid = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1A01}");
    virtual HRESULT get_Name(BSTR* value) = 0;
    virtual HRESULT put_Name(const BSTR& value) = 0;
};
struct ICrate : IUnknown {
    static constexpr GUID uuid = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1A02}");
    virtual HRESULT get_Fruit(IFruit** value) = 0;
};
// A dispatch-only event interface.
struct IFruitEvents : IDispatch {
    static constexpr GUID uuid = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1A03}");
};

// The destructor is private, so only the last Release can delete a Fruit. The optional flag lets a
// test see that deletion happened.
class Fruit final : public KsComObject<IFruit, ICrate> {
public:
    explicit Fruit(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    HRESULT get_Name(BSTR* value) override { return ks_get(value, m_name); }
    HRESULT put_Name(const BSTR& value) override
    {
        // An empty name throws, and ks_guard turns that into E_FAIL with the message kept as error
        // info. The last test reads it back with KsTakeErrorInfo.
        return ks_guard([&] {
            if (value.isEmpty()) throw KsException(QStringLiteral("A fruit needs a name"));
            m_name = value;
        });
    }
    // The pointer handed out carries its own reference: in the last test the count reaches 2 after
    // one call.
    HRESULT get_Fruit(IFruit** value) override { return ks_get(value, static_cast<IFruit*>(this)); }

private:
    ~Fruit() override
    {
        if (m_destroyed) *m_destroyed = true;
    }
    bool* m_destroyed;
    QString m_name = QStringLiteral("apple");
};

// An IID that Fruit does not list, used to reach the E_NOINTERFACE path.
const IID kOther = ks_guid("{6B1C2E1A-0F53-4F4B-9D27-0C1B7E3E1AFF}");

} // namespace

TEST(ComObject, QueryInterfaceAnswersListedBasesAndOneIdentity)
{
    ComPtr<Fruit> fruit = KsMakeObject<Fruit>();
    EXPECT_EQ(fruit->refCount(), 1u);

    ComPtr<IUnknown> viaFruit, viaCrate;
    ASSERT_EQ(fruit.as<IFruit>()->QueryInterface(IUnknown::uuid, viaFruit.putVoid()), S_OK);
    ASSERT_EQ(fruit.as<ICrate>()->QueryInterface(IUnknown::uuid, viaCrate.putVoid()), S_OK);
    EXPECT_EQ(viaFruit.get(), viaCrate.get()) << "IUnknown must be the same pointer from every interface";

    ComPtr<IDispatch> disp = fruit.as<IDispatch>();
    ASSERT_TRUE(disp);
    // IFruit derives from IDispatch, so asking for IDispatch gives the same address as the IFruit
    // pointer.
    EXPECT_EQ(static_cast<void*>(disp.get()), static_cast<void*>(fruit.as<IFruit>().get()));
    EXPECT_TRUE(fruit.as<ICrate>());

    // A non-null sentinel, so the check below proves that a failed QueryInterface clears the out
    // pointer.
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(fruit->QueryInterface(kOther, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(fruit->QueryInterface(IFruit::uuid, nullptr), E_POINTER);

    // The default dispatch part of a dual interface.
    DISPID id = 7;
    // The default dispatch part knows no names. It answers DISP_E_UNKNOWNNAME and sets the id to
    // DISPID_UNKNOWN.
    EXPECT_EQ(disp->GetIDsOfNames(QStringLiteral("Name"), &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    EXPECT_EQ(disp->Invoke(1, DISPATCH_PROPERTYGET, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    disp = nullptr;
    viaFruit = viaCrate = nullptr;
    EXPECT_EQ(fruit->refCount(), 1u) << "every reference handed out was released";
}

TEST(ComObject, LastReleaseDestroysAndModuleCountFollows)
{
    // The count is measured relative to its current value, so objects alive elsewhere in the
    // process do not affect the check.
    const long before = KsModuleObjectCount().load();
    bool destroyed = false;
    IFruit* raw;
    {
        ComPtr<IFruit> a = KsMakeObject<Fruit>(&destroyed);
        EXPECT_EQ(KsModuleObjectCount().load(), before + 1);
        EXPECT_EQ(KsModuleCanUnloadNow(), S_FALSE);
        raw = a.get();
        // The extra reference keeps the object alive after the smart pointer leaves scope. The raw
        // Release below is then the last one and returns 0.
        raw->AddRef();
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(KsModuleObjectCount().load(), before);
}

TEST(ComObject, CountIsAtomicAcrossThreads)
{
    bool destroyed = false;
    ComPtr<IFruit> fruit = KsMakeObject<Fruit>(&destroyed);
    std::vector<std::thread> threads;
    // Four threads each run 20000 AddRef/Release pairs on one object. If increments were lost, the
    // count could reach zero and destroy the object early.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([p = fruit.get()] {
            for (int i = 0; i < 20000; ++i) {
                p->AddRef();
                p->Release();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_FALSE(destroyed);
    fruit = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(ComGuard, ExceptionsBecomeCodesWithTheirText)
{
    struct Case {
        const char* name;
        std::function<void()> body;
        HRESULT hr;
        QString text;
    };
    // KsException becomes E_FAIL. EOleException keeps its code unless that code is a success code,
    // which becomes E_FAIL. A std exception's what() is read as UTF-8, so "\xc3\xa4" arrives as ä.
    // bad_alloc becomes E_OUTOFMEMORY with that code's stock text, and anything else becomes
    // E_UNEXPECTED.
    const std::vector<Case> cases = {
        {"ks", [] { throw KsException(QStringLiteral("Grün failed")); }, E_FAIL, QStringLiteral("Grün failed")},
        {"ole", [] { throw EOleException(QStringLiteral("no class"), REGDB_E_CLASSNOTREG); }, REGDB_E_CLASSNOTREG,
         QStringLiteral("no class")},
        {"ole with success code", [] { throw EOleException(QStringLiteral("odd"), S_FALSE); }, E_FAIL,
         QStringLiteral("odd")},
        {"std", [] { throw std::runtime_error("range \xc3\xa4"); }, E_FAIL, QStringLiteral("range ä")},
        {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, KsHResultText(E_OUTOFMEMORY)},
        {"anything", [] { throw 42; }, E_UNEXPECTED, QStringLiteral("Unknown exception")},
    };
    for (const Case& c : cases) {
        const HRESULT hr = ks_guard([&] { c.body(); });
        EXPECT_EQ(hr, c.hr) << c.name;
        try {
            OleCheck(hr);
            ADD_FAILURE() << c.name << ": OleCheck did not throw";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.message(), c.text) << c.name;
            EXPECT_EQ(e.hr(), c.hr) << c.name;
        }
    }
}

TEST(ComGuard, OleCheckUsesTheCodesTextWhenNoneIsPendingAndConsumesIt)
{
    // A success code such as S_FALSE is passed through and returned, not thrown.
    EXPECT_EQ(OleCheck(S_FALSE), S_FALSE);
    // A member that fails by code alone: a stale text of an earlier call must not show.
    KsSetErrorInfo(QStringLiteral("stale"));
    // The body fails only by its return code. The guard must drop the earlier text so that
    // OleCheck falls back to the code's own message.
    const HRESULT hr = ks_guard([] { return E_NOINTERFACE; });
    try {
        OleCheck(hr);
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No such interface supported"));
    }
    // A code without known text is shown as "OLE error" followed by its eight hex digits.
    EXPECT_EQ(KsHResultText(ks_hr(0x8123ABCD)), QStringLiteral("OLE error 8123ABCD"));

    (void)ks_guard([] { throw KsException(QStringLiteral("once")); });
    // Taking the error text consumes it, so a second take returns an empty string.
    EXPECT_EQ(KsTakeErrorInfo(), QStringLiteral("once"));
    EXPECT_EQ(KsTakeErrorInfo(), QString());
}

TEST(ComGuard, ErrorInformationIsPerThread)
{
    KsSetErrorInfo(QStringLiteral("main"));
    QString seen = QStringLiteral("unset");
    // The worker sees none of the main thread's text, and the text it sets never reaches the main
    // thread.
    std::thread([&] {
        seen = KsTakeErrorInfo();
        KsSetErrorInfo(QStringLiteral("worker"));
    }).join();
    EXPECT_EQ(seen, QString());
    EXPECT_EQ(KsTakeErrorInfo(), QStringLiteral("main"));
}

TEST(ComGuard, OutParametersAreClearedOnEntryAndReleasedOnFailure)
{
    // Garbage on entry is overwritten without being released.
    QString text = QStringLiteral("garbage");
    long number = 99;
    IFruit* iface = reinterpret_cast<IFruit*>(0xDEAD);
    // Out-parameters are reset before the body runs, without releasing what they held. Releasing
    // here would dereference 0xDEAD.
    HRESULT hr = ks_guard(&text, &number, &iface, [&] {
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(number, 0);
        EXPECT_EQ(iface, nullptr);
    });
    EXPECT_EQ(hr, S_OK);

    // A failure after an interface was stored releases it and empties all.
    bool destroyed = false;
    ComPtr<Fruit> fruit = KsMakeObject<Fruit>(&destroyed);
    // The body stores an interface with its own reference and then throws. The guard must release
    // that reference, bringing the count back to 1, and empty the string.
    hr = ks_guard(&text, &iface, [&] {
        text = QStringLiteral("half");
        iface = fruit.get();
        iface->AddRef();
        throw std::runtime_error("late failure");
    });
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(iface, nullptr);
    EXPECT_EQ(fruit->refCount(), 1u);

    // So does a body that returns a failure code.
    hr = ks_guard(&iface, [&] {
        KsHandOut(fruit, &iface);
        return E_ABORT;
    });
    EXPECT_EQ(hr, E_ABORT);
    EXPECT_EQ(iface, nullptr);
    EXPECT_EQ(fruit->refCount(), 1u);

    // A missing out-parameter is refused before the body runs.
    bool ran = false;
    // A null out-pointer makes the guard return E_POINTER before the body runs.
    EXPECT_EQ(ks_guard(static_cast<QString*>(nullptr), [&] { ran = true; }), E_POINTER);
    EXPECT_FALSE(ran);
}

TEST(ComGuard, GettersAndSettersThroughTheInterface)
{
    ComPtr<IFruit> fruit = KsMakeObject<Fruit>();
    QString name;
    ASSERT_EQ(fruit->get_Name(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("apple"));
    EXPECT_EQ(fruit->put_Name(QString()), E_FAIL);
    EXPECT_EQ(KsTakeErrorInfo(), QStringLiteral("A fruit needs a name"));

    ComPtr<IFruit> same;
    ASSERT_EQ(fruit.as<ICrate>()->get_Fruit(same.put()), S_OK);
    EXPECT_EQ(same.get(), fruit.get());
    // Two references now exist: fruit and same.
    EXPECT_EQ(static_cast<Fruit*>(fruit.get())->refCount(), 2u);
}
