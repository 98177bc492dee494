/*
 * Defines the status type as a signed 32-bit integer and builds each code from its unsigned bit
 * pattern, so every failure code here comes out negative. SUCCEEDED and FAILED read only that
 * sign. Codes from different groups may share a value.
 */
#pragma once
// HRESULT and the status codes of the component runtime, with their Windows values.
#include <cstdint>

using HRESULT = std::int32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using ULONG = std::uint32_t;

// Keeps the literal's bits as a signed value. For example, 0x80004005 has its high bit set, so
// E_FAIL is negative and FAILED(E_FAIL) is true.
constexpr HRESULT ks_hr(std::uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = ks_hr(0x80004001);
constexpr HRESULT E_NOINTERFACE = ks_hr(0x80004002);
constexpr HRESULT E_POINTER = ks_hr(0x80004003);
constexpr HRESULT E_ABORT = ks_hr(0x80004004);
constexpr HRESULT E_FAIL = ks_hr(0x80004005);
constexpr HRESULT E_UNEXPECTED = ks_hr(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = ks_hr(0x80070005);
constexpr HRESULT E_HANDLE = ks_hr(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = ks_hr(0x8007000E);
constexpr HRESULT E_INVALIDARG = ks_hr(0x80070057);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = ks_hr(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = ks_hr(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = ks_hr(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = ks_hr(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = ks_hr(0x80020006);
constexpr HRESULT DISP_E_BADVARTYPE = ks_hr(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = ks_hr(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = ks_hr(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = ks_hr(0x8002000B);
constexpr HRESULT DISP_E_BADPARAMCOUNT = ks_hr(0x8002000E);

constexpr HRESULT CLASS_E_NOAGGREGATION = ks_hr(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ks_hr(0x80040111);
constexpr HRESULT REGDB_E_READREGDB = ks_hr(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = ks_hr(0x80040151);
constexpr HRESULT REGDB_E_CLASSNOTREG = ks_hr(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = ks_hr(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = ks_hr(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = ks_hr(0x800401F9);

constexpr HRESULT CONNECT_E_NOCONNECTION = ks_hr(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = ks_hr(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = ks_hr(0x80040202);

// These have the same values as CONNECT_E_NOCONNECTION and CONNECT_E_ADVISELIMIT, so one switch on
// an HRESULT cannot use both groups as case labels.
constexpr HRESULT SELFREG_E_TYPELIB = ks_hr(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = ks_hr(0x80040201);

constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = ks_hr(0x8002802B);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = ks_hr(0x80029C4A);

// S_FALSE (1) counts as success too, so compare with S_OK when the two must be told apart.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// VARIANT_BOOL: True is -1, False is 0.
using VARIANT_BOOL = std::int16_t;
// -1 sets all 16 bits.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
