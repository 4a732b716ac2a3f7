// The document information that VXM_GETDOCINFO hands out and VXM_SETDOCINFO takes.
#pragma once

#include <windows.h>

#include <cstdint>

// The text slots, in their order in the records.
enum DocInfoSlot : int {
    VXDI_TITLE = 0,
    VXDI_THEME = 1,
    VXDI_OPERATOR = 2,
    VXDI_AUTHOR = 3,
    VXDI_KEYWORDS = 4,
    VXDI_COMMENT = 5,
    VXDI_WRITTENAT = 6,    // stamped when the document is created
    VXDI_LASTSAVED = 7,    // stamped when it is saved
    VXDI_LASTPRINTED = 8,  // stamped when it is printed
};
inline constexpr int VXDI_TEXTS = 9;
// VXM_SETDOCINFO writes the texts up to the comment; the engine stamps the dates itself.
inline constexpr int VXDI_WRITABLETEXTS = 6;

// VXM_GETDOCINFO: each text in a new movable global block (null for an empty slot),
// which the caller frees, and the two version numbers.
struct DocInfo {
    HGLOBAL texts[VXDI_TEXTS];
    uint32_t documentVersion;  // counts the saves
    uint32_t engineVersion;    // version of the engine that saved the document
};

// VXM_SETDOCINFO: the writable texts, NUL-terminated; a null text empties its slot.
struct DocInfoTexts {
    const char* texts[VXDI_WRITABLETEXTS];
};

#if !defined(_WIN64)
static_assert(sizeof(DocInfo) == 44);
static_assert(sizeof(DocInfoTexts) == 24);
#endif
