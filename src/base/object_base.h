// Root of the engine's small class family : the undo records and the list that
// holds them derive from it, are created with new and destroyed through its virtual destructor.
#pragma once

namespace kvrtc {

class ObjectBase {
public:
    virtual ~ObjectBase() = default;

protected:
    ObjectBase() = default;
    // Copying is for derived classes only, so that no object is sliced to its base.
    ObjectBase(const ObjectBase&) = default;
    ObjectBase& operator=(const ObjectBase&) = default;
};

}  // namespace kvrtc
