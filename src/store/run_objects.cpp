/*
 * Frees what an object run owns before its own record goes, and reads the attributes of a run.
 * RunReleaseObject picks a helper by run type; the helper reads the record under a page lock and
 * lets go of it on return, and only then is the record freed. Metafiles, DIBs and object values
 * leave through the document's lists, segments through the store.
 */
#include "store/run_objects.h"

#include "store/line_access.h"

namespace kvrtc {
namespace {

// The token is turned into its handle first and forgotten afterwards, since the list is searched
// by handle.
void ReleasePictureObject(DocContext& doc, PageStore& store, PageHandle record) {
    if (!doc.Metafiles && !doc.Dibs) return;
    const PageLock lock = LockBlock(store, record);
    if (!lock || lock.Size() < sizeof(PictureObject)) return;
    const auto* picture = lock.As<PictureObject>();
    if (doc.Metafiles && picture->metafile != NullHandleToken) {
        doc.Metafiles->Remove(HandleFor<HMETAFILE>(picture->metafile));
        ForgetHandleToken(picture->metafile);
    }
    if (doc.Dibs && picture->dib != NullHandleToken) {
        doc.Dibs->Remove(HandleFor<HGLOBAL>(picture->dib));
        ForgetHandleToken(picture->dib);
    }
}

void ReleaseObjectValue(DocContext& doc, PageStore& store, PageHandle record) {
    if (!doc.ObjectHandles) return;
    const PageLock lock = LockBlock(store, record);
    if (!lock || lock.Size() < sizeof(EmbeddedObjectRecord)) return;
    const HandleToken value = lock.As<EmbeddedObjectRecord>()->value;
    if (value == NullHandleToken) return;
    doc.ObjectHandles->Remove(HandleForToken(value));
    ForgetHandleToken(value);
}

void FreeSegmentChain(PageStore& store, PageHandle record) {
    PageHandle segment = NullPageHandle;
    if (const PageLock lock = LockBlock(store, record); lock && lock.Size() >= sizeof(SegmentObjectHead))
        segment = lock.As<SegmentObjectHead>()->firstSegment;
    // Each segment's link is read before the segment is freed, and its lock ends with the if
    // statement. An unreadable segment leaves next null, so the walk stops after freeing it. The
    // count bounds a chain that links back to itself.
    for (uint32_t count = 0; segment != NullPageHandle && count < MaxSegmentChain; ++count) {
        PageHandle next = NullPageHandle;
        if (const PageLock lock = LockBlock(store, segment); lock && lock.Size() >= sizeof(SegmentHead))
            next = lock.As<SegmentHead>()->next;
        store.Free(segment);
        segment = next;
    }
}

}  // namespace

void RunReleaseObject(DocContext& doc, PageStore& store, StyleRun& run) {
    if (!run.IsObject() || run.object == NullPageHandle) return;
    if (run.type == RUN_PICTURE)
        ReleasePictureObject(doc, store, run.object);
    else if (run.type == RUN_OBJECT)
        ReleaseObjectValue(doc, store, run.object);
    else if (run.type == RUN_SEGMENT)
        FreeSegmentChain(store, run.object);
    store.Free(run.object);
    // With the handle cleared, a second call for the same run returns at the top instead of
    // freeing the record twice.
    run.object = NullPageHandle;
}

bool RunAttributes(PageStore& store, const StyleRun& run, ObjectHead& attributes) {
    if (!run.IsObject()) {
        attributes = {run.text.style, run.text.color, run.text.font, 0};
        return true;
    }
    const PageLock lock = LockBlock(store, run.object);
    if (!lock || lock.Size() < sizeof(ObjectHead)) return false;
    attributes = *lock.As<ObjectHead>();
    return true;
}

}  // namespace kvrtc
