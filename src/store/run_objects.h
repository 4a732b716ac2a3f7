// Releasing what an object run holds: its record in the store and the handles the record
// names in the document's lists.
#pragma once

#include "state/doc_context.h"
#include "store/line_record.h"
#include "store/object_records.h"
#include "store/page_store.h"

namespace kvrtc {

// For a run of type RUN_SEGMENT or above: takes a picture's metafile and DIB out of the
// document's lists (which delete and free them) and an embedded object's value out of the
// object list, frees a segment object's chain, frees the record and clears the run's
// handle. Text and TAB runs hold nothing; for them it does nothing.
void RunReleaseObject(DocContext& doc, PageStore& store, StyleRun& run);

// The attributes a run gives the text around it: a text run's own, an object run's from
// the head of its record. False when the record cannot be read.
bool RunAttributes(PageStore& store, const StyleRun& run, ObjectHead& attributes);

}  // namespace kvrtc
