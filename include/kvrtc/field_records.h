// Records that input-field messages and notifications exchange with their caller.
#pragma once

#include <windows.h>

#include <cstdint>

// VXM_IFINSERTEX: the field to insert at the caret. The text pointer is pointer-sized,
// so the record is 8 bytes on 32-bit builds and 16 on 64-bit ones.
struct FieldInsertRecord {
    uint16_t id;     // 10 or more
    uint16_t flags;  // IFF_* bits
    const char* text;
};

// The answer to VXN_FIELDEDITCOMMIT: the text to store, and whether the engine frees its
// block after storing it. A null record or handle refuses the commit.
struct FieldCommitAnswer {
    HGLOBAL text;
    UINT_PTR freeText;
};

// Field flag bits as callers pass them.
enum FieldFlagBits : uint16_t {
    IFF_ALIGNRIGHT = 0x0001,
    IFF_ALIGN = 0x0003,
    IFF_INPUT = 0x0004,
    IFF_TABLEVALUE = 0x0008,
    IFF_ENABLED = 0x0020,
    IFF_LINECONTROL = 0x0040,
    IFF_FIXEDSIZE = 0x0080,
    IFF_MULTILINE = 0x0100,
};
