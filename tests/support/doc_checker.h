// Walks a document and verifies the invariants of its text model. Tests call it after
// their edits:
//
//     CHECK_DOC_SOUND(doc.e);
//     CHECK_DOC_SOUND(doc.e, {.heights = true});
//
// It reads the pools through the block tables and the page store directly, not through
// the access layer the engine uses, so that a fault there does not hide itself.
#pragma once

#include <string>
#include <vector>

#include "state/engine.h"

namespace kvrtc::test {

struct CheckOptions {
    // DocHeight is the sum of the heights of the shown lines; only once layout set them.
    bool heights = false;
    // CaretLine is the number of the line at CaretLineRef.
    bool caret = true;
    // No page of the store is left locked.
    bool noLocks = true;
};

struct DocReport {
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
    std::string Text() const;
};

DocReport CheckDocument(Engine& e, CheckOptions options = {});

}  // namespace kvrtc::test

#define CHECK_DOC_SOUND(engine, ...)                                          \
    do {                                                                      \
        const ::kvrtc::test::DocReport report_ =                              \
            ::kvrtc::test::CheckDocument((engine)__VA_OPT__(, ) __VA_ARGS__); \
        CHECK_MESSAGE(report_.Ok(), report_.Text());                          \
    } while (false)
