// The bounded history of edits that can be undone.
#pragma once

#include "base/object_base.h"

namespace kvrtc {

// TODO: the records, the limit and the undo operations come with the undo history; the
// document owns a list only while undo is enabled and frees it through this class.
class UndoList : public ObjectBase {};

}  // namespace kvrtc
