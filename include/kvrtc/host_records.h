// Records that the library and the host's modules exchange through the script call
// frame and the report engine. The host fixes their 32-bit layout; on 64 bits the
// pointers and handles widen and the other fields keep their order.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct HostHeap;    // a heap of the host's virtual machine
struct HostObject;  // a script object
struct HostList;
struct HostTokenizer;

// Owner tags group the blocks of a heap so that they can be freed together.
using HostOwner = uint32_t;

#pragma pack(push, 1)

// The VM session: only the two fields the library reads are named.
struct HostSession {
    uint8_t hostPrivate[286];
    HostOwner ownerTag;  // owner of result strings
    uint8_t hostPrivate2[468 - 290];
    uint32_t fileAccessForbidden;  // nonzero: the file exports refuse to run
};

// Passed to every script export with the argument count.
struct HostCallContext {
    uint32_t hostPrivate;
    HostSession* session;
    uint8_t hostPrivate2[8];
    HostHeap* stringHeap;  // result strings come from here, string arguments go back here
};

// The typed result of a script call.
struct HostReturnValue {
    uintptr_t value;  // int, boolean and enumeration results use the low 16 bits only
    uint16_t flags;   // base flags of the kind, HostNullFlag when the result is null
    uint16_t type;    // HostType*
};

// Filled by the report engine for one column of a rowpanel.
struct HostColumnInfo {
    char* name;
    uint16_t attributes;
    uint16_t width;
    uint32_t unused;
    uintptr_t format;  // host format object
};

// A computed value that feeds an input field.
struct ComputeRecord {
    char* name;  // without braces
    char* expression;
    uint16_t attributes;
    uint16_t width;
    uintptr_t computeObject;
    uintptr_t format;  // host format object, or a text the control made in painter mode
};

// The update callback of a property page: its data block in, 1 out.
using HostPageUpdate = int(WINAPI*)(void* data);

// The data block of the host's Pointer page (template 166).
inline constexpr int HostPointerNameSize = 260;
inline constexpr uint32_t HostPointerPageKind = 4;
struct PointerPageData {
    char name[HostPointerNameSize];  // the pointer shown, such as "ARROW!"
    uint32_t reserved;
    uint32_t kind;  // HostPointerPageKind
    HostHeap* heap;
    uint32_t reserved2;
    void* sheet;  // the caller's sheet record, untouched by the host
    HostPageUpdate update;
};

// The data block of the host's Font page (template 165).
inline constexpr uint32_t HostFontPageKind = 62;
struct FontPageData {
    uint32_t reserved;
    COLORREF background;
    uint32_t kind;  // HostFontPageKind
    COLORREF text;
    LOGFONTA* font;  // lfHeight holds the size in whole points
    HostHeap* heap;
    uint32_t reserved2;
    void* sheet;
    HostPageUpdate update;
};

#pragma pack(pop)

#if !defined(_WIN64)
static_assert(offsetof(HostSession, ownerTag) == 286);
static_assert(offsetof(HostSession, fileAccessForbidden) == 468);
static_assert(offsetof(HostCallContext, session) == 4);
static_assert(offsetof(HostCallContext, stringHeap) == 16);
static_assert(sizeof(HostReturnValue) == 8);
static_assert(sizeof(HostColumnInfo) == 16);
static_assert(sizeof(ComputeRecord) == 20);
static_assert(sizeof(PointerPageData) == 284);
static_assert(offsetof(PointerPageData, sheet) == 276);
static_assert(sizeof(FontPageData) == 36);
static_assert(offsetof(FontPageData, sheet) == 28);
#endif

// Result kinds: the type code and the base flags the host expects with it.
inline constexpr uint16_t HostNullFlag = 0x0001;
inline constexpr uint16_t HostTypeInt = 1;
inline constexpr uint16_t HostTypeLong = 2;
inline constexpr uint16_t HostTypeString = 6;
inline constexpr uint16_t HostTypeBoolean = 7;
inline constexpr uint16_t HostTypeAlignment = 0x4000;
inline constexpr uint16_t HostTypeSpacing = 0x404D;
inline constexpr uint16_t HostTypeBand = 0x4003;
inline constexpr uint16_t HostFlagsInt = 0x0500;
inline constexpr uint16_t HostFlagsLong = 0x1D00;
inline constexpr uint16_t HostFlagsString = 0x0D00;
inline constexpr uint16_t HostFlagsEnum = 0x0502;

// Script error raised when a session that forbids file access calls a file export.
inline constexpr int HostErrorFileAccess = 20569;
