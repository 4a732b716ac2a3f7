/*
 * Edits a form field in place: a child editor window is laid over the field at the caret, and its
 * text goes back into the field when the edit finishes. FieldEditBegin creates or reuses that
 * window, fills, places and shows it. FieldEditFinish then runs FieldEditCommit, FieldEditEnd and
 * FieldEditPaintLine in that order, while FieldEditCancel leaves out the commit. Begin, commit and
 * end each look the field up anew through the caret, so the caret must stay on it during the edit.
 * The window handle, the saved background and the open flag live in the EngineRecord.
 */
#include "objects/field_editor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/device_context.h"
#include "base/gdi_objects.h"
#include "base/global_block.h"
#include "engine/child_ids.h"
#include "engine/notify.h"
#include "engine/view_refresh.h"
#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/engine_styles.h"
#include "kvrtc/field_records.h"
#include "layout/caret_update.h"
#include "layout/layout_printer.h"
#include "layout/run_measure.h"
#include "layout/scroll_bars.h"
#include "layout/view_invalidate.h"
#include "objects/field_operations.h"
#include "objects/field_table.h"
#include "objects/object_insert.h"
#include "state/caret_clamp.h"
#include "store/doc_settings.h"
#include "store/font_devices.h"
#include "store/font_table.h"
#include "store/line_access.h"
#include "store/page_store.h"

namespace kvrtc {
namespace {

constexpr DWORD EditorStyles = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | VXS_FORMMODE | VXS_SHAREDSTORE;
constexpr LPARAM DefaultFontAsPrinterFont = 0x10000;
constexpr WPARAM NoLengthGiven = 0;
constexpr int TextWidthUnbounded = 0x1000;
constexpr char Cr = '\r';

bool Has(uint16_t flags, FieldFlag flag) { return (flags & static_cast<uint16_t>(flag)) != 0; }

// A snapshot taken under the page lock. Later changes to the stored field do not show up in it,
// yet StoreEdit writes its head back whole.
struct EditedField {
    CaretObject at;
    FieldHead head{};
    std::string text;  // what the field holds now: its data text or its own text
};

std::optional<EditedField> CaretField(Engine& e) {
    const auto at = FieldAtCaret(e);
    if (!at) return std::nullopt;
    EditedField field{*at};
    const PageLock lock = LockBlock(e.store, at->record);
    if (!lock) return std::nullopt;
    std::memcpy(&field.head, lock.Data(), sizeof field.head);
    if (Has(field.head.flags, FieldFlag::ShowsData)) {
        FieldDataText(e, at->type, field.text);
    } else {
        // A field's own text lies directly behind its head. The stored length is clipped to what
        // the block really holds.
        const size_t room = lock.Size() > sizeof field.head ? lock.Size() - sizeof field.head : 0;
        field.text.assign(reinterpret_cast<const char*>(lock.Data() + sizeof field.head),
                          std::min<size_t>(field.head.nameLen, room));
    }
    return field;
}

// In this mode a field with its own text is edited by its number; a field that shows table data is
// still edited by its text.
bool NumbersMode(const EngineRecord& rec) { return rec.Modes.Has(Mode::FieldAttributes); }

HWND EnsureEditor(Engine& e) {
    EngineRecord& rec = e.rec;
    // The handle is tested as well, because it can outlast the window it named.
    if (rec.FieldEditor && IsWindow(rec.FieldEditor)) return rec.FieldEditor;
    if (rec.States.Has(State::FormMode)) return nullptr;
    // Created with no size and without WS_VISIBLE, so nothing appears until FieldEditBegin has
    // placed it. The engine's store travels along as the creation parameter.
    rec.FieldEditor =
        CreateWindowExA(0, FieldEditorClass, "", EditorStyles, 0, 0, 0, 0, e.hwnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(FieldEditorId)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(e.hwnd, GWLP_HINSTANCE)), &e.store);
    return rec.FieldEditor;
}

// The screen under the editor, kept to put back on cancel.
void SaveBackground(Engine& e, const RECT& area) {
    EngineRecord& rec = e.rec;
    if (rec.FieldEditBitmap) DeleteObject(rec.FieldEditBitmap);
    // Cleared before the steps that can fail, so that an early return leaves no stale handle and
    // FieldEditPaintLine has nothing to put back.
    rec.FieldEditBitmap = nullptr;
    const ScreenDC dc(e);
    if (!dc) return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    UniqueDC memory(CreateCompatibleDC(dc.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), std::max(width, 1), std::max(height, 1)));
    if (!memory || !bitmap) return;
    {
        // The inner scope ends the selection before the bitmap is released from its owner and the
        // memory DC goes away.
        const SelectedObject selected(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, width, height, dc.get(), area.left, area.top, SRCCOPY);
    }
    rec.FieldEditBitmap = bitmap.release();
}

RECT EditorArea(const EngineRecord& rec) {
    RECT area{};
    if (!rec.FieldEditor) return area;
    GetWindowRect(rec.FieldEditor, &area);
    // The rectangle is converted as two points from screen to parent client coordinates, the ones
    // MoveWindow expects for a child.
    MapWindowPoints(nullptr, GetParent(rec.FieldEditor), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// A copy of the typed text in a block of its own, for the parent to read.
HGLOBAL TextBlock(const std::string& text) {
    // One byte more than the text, for the closing NUL. The caller owns the block.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return nullptr;
    if (const GlobalBlockLock lock(block); lock) std::memcpy(lock.Data(), text.c_str(), text.size() + 1);
    return block;
}

bool BlockText(HGLOBAL block, std::string& text) {
    const GlobalBlockLock lock(block);
    if (!lock) return false;
    const auto* bytes = reinterpret_cast<const char*>(lock.Data());
    // The search for the NUL is bounded by the block size, so an unterminated block is read to its
    // end. The block itself is not freed here.
    text.assign(bytes, strnlen(bytes, lock.Size()));
    return true;
}

// Stores what the editor held: in numbers mode an own-text field's number alone.
bool StoreEdit(Engine& e, const EditedField& field, const std::string& text) {
    if (NumbersMode(e.rec) && !Has(field.head.flags, FieldFlag::ShowsData)) {
        FieldHead head = field.head;
        // Typing 300 stores 255, while -4 or text without leading digits stores 0.
        head.number = static_cast<uint8_t>(std::clamp(std::atoi(text.c_str()), 0, 255));
        const PageLock lock = LockBlock(e.store, field.at.record);
        if (!lock) return false;
        // Only the head is overwritten; the text behind it stays.
        std::memcpy(lock.Data(), &head, sizeof head);
        return true;
    }
    return FieldSetCurrentText(e, LengthToNul, text.c_str(), e.rec.Options.Has(Option::ShowFieldNames));
}

}  // namespace

// A typed character above the space replaces the contents, while a space opens the editor with the
// field's text selected. On refusal it beeps and answers false, leaving the open flag unset.
bool FieldEditBegin(Engine& e, char typed) {
    EngineRecord& rec = e.rec;
    const HWND editor = EnsureEditor(e);
    const auto field = CaretField(e);
    if (!editor || !field) {
        MessageBeep(0);
        return false;
    }
    const uint16_t flags = field->head.flags;
    const bool table = Has(flags, FieldFlag::ShowsData);
    const bool numbers = NumbersMode(rec) && !table;
    std::string text;
    if (numbers) {
        text = std::to_string(field->head.number);
    } else {
        // Only text edits need an enabled input field; numbers mode skips this test. A table field
        // that is showing its name is refused as well.
        if (!Has(flags, FieldFlag::Input) || !Has(flags, FieldFlag::Enabled) ||
            (table && rec.Options.Has(Option::ShowFieldNames))) {
            MessageBeep(0);
            return false;
        }
        text = field->text;
        // Keeps the first line: "ab\rcd" becomes "ab". Without a CR, find answers npos, the
        // largest size_t, so min keeps the whole text. FieldEditCommit puts the tail back.
        if (!Has(flags, FieldFlag::MultiLine)) text.resize(std::min(text.size(), text.find(Cr)));
    }

    SendMessageA(editor, VXM_SETAUTOWIDTH, table && !Has(flags, FieldFlag::FixedWidth) ? 1 : 0, 0);
    if (!numbers) SendMessageA(editor, VXM_SETAUTOGROW, Has(flags, FieldFlag::MultiLine) ? 1 : 0, 0);
    // The window is reused between edits, so the old contents are selected first for the clear or
    // replacement to take all of them.
    SendMessageA(editor, VXM_SELECTALL, 0, 0);
    if (text.empty())
        SendMessageA(editor, WM_CLEAR, 0, 0);
    else if (typed == ' ')
        SendMessageA(editor, VXM_REPLACESEL, NoLengthGiven, reinterpret_cast<LPARAM>(text.c_str()));

    const FontRecord* font = FontTableGet(e, field->head.head.font);
    const TEXTMETRICA tm = font ? font->screen.metrics : TEXTMETRICA{};
    const LayoutPrinter printer(e);
    int ascent = 0;
    // If the line cannot be locked the ascent stays 0 and only the placement suffers.
    if (auto line = LockLine(e, rec.CaretLineRef)) ascent = line->ascent;
    // A run of one object stands in for the field so that its width on screen can be measured like
    // any other run.
    StyleRun run{};
    run.type = field->at.type;
    run.length = 1;
    run.object = field->at.record;
    const int width = RunMeasureField(e, printer.RatioX(), run).screen;
    POINT origin{};
    // The caret position is shifted by the DC's viewport origin to give the client position
    // MoveWindow needs.
    if (const ScreenDC dc(e); dc) GetViewportOrgEx(dc.get(), &origin);
    RECT area{rec.CaretX - 1, rec.CaretY - ascent / 8, 0, 0};
    OffsetRect(&area, origin.x, origin.y);
    area.right = area.left + std::max(width, 1) + 5;
    area.bottom = area.top + rec.CaretLineHeight + (tm.tmAscent + tm.tmDescent) / 4;
    MoveWindow(editor, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    // Finishing, cancelling and moving the editor do nothing until this is set.
    rec.States.Set(State::FieldEditorOpen);

    // Text wraps at the field's width only when the field is both fixed in width and multi-line;
    // otherwise the text width is left practically open.
    const bool wraps = Has(flags, FieldFlag::FixedWidth) && Has(flags, FieldFlag::MultiLine) && !numbers;
    SendMessageA(editor, VXM_SETWORDWRAP, wraps ? 1 : 0, 0);
    SendMessageA(editor, VXM_SETTEXTWIDTHEX, wraps ? field->head.head.width : TextWidthUnbounded, 0);
    SendMessageA(editor, VXM_SETSHOWRETURNS, rec.Options.Has(Option::ShowReturns) ? 1 : 0, 0);

    // Windows counts nested hides, so the ShowCaret in FieldEditEnd is the counterpart of this
    // call.
    HideCaret(e.hwnd);
    // Has to run before ShowWindow below, or the copy would hold the editor instead of what lies
    // under it.
    SaveBackground(e, area);
    if (font) {
        // The font is deleted at the end of this block, so the handle is valid only while the
        // message is being handled.
        UniqueFont made(CreateFontIndirectA(&font->printer.font));
        SendMessageA(editor, VXM_SETDEFAULTFONT, reinterpret_cast<WPARAM>(made.get()),
                     DefaultFontAsPrinterFont);
    }
    // The cast matters for characters above 0x7F: as a signed char they are negative and would not
    // count as typed text.
    if (static_cast<unsigned char>(typed) > ' ') {
        SendMessageA(editor, VXM_SELECTALL, 0, 0);
        SendMessageA(editor, WM_CLEAR, 0, 0);
        SendMessageA(editor, WM_CHAR, static_cast<unsigned char>(typed), 0);
    } else {
        SendMessageA(editor, VXM_SELECTALL, 0, 0);
    }
    SetFocus(editor);
    ShowWindow(editor, SW_SHOW);
    // The window starts ascent / 8 above the caret position, which is added back here. With a line
    // ascent of 16 and a font ascent of 12, y is 16 + 2 - 12 - 1 = 5; with an internal leading of
    // 2, Raised makes it 1 and Lowered 9.
    int y = ascent + ascent / 8 - tm.tmAscent - 1;
    if (field->head.head.style & static_cast<uint8_t>(CharStyle::Raised))
        y += tm.tmInternalLeading - tm.tmAscent / 2;
    if (field->head.head.style & static_cast<uint8_t>(CharStyle::Lowered))
        y += tm.tmAscent / 2 - tm.tmInternalLeading;
    SendMessageA(editor, VXM_SETVIEWORIGIN, 1, MAKELONG(1, static_cast<int16_t>(y)));
    // Marks the whole client area as painted, dropping updates still pending for this window.
    ValidateRect(e.hwnd, nullptr);
    return true;
}

// False means nothing more is done and FieldEditFinish leaves the editor open. `relayout` tells
// the caller that more than the edited line may have changed.
bool FieldEditCommit(Engine& e, bool& relayout) {
    EngineRecord& rec = e.rec;
    relayout = false;
    const auto field = CaretField(e);
    if (!field || !rec.FieldEditor) return false;
    std::string typed;
    // An answer of 0 skips the fetch and leaves `typed` empty, which is then committed as empty
    // text.
    if (SendMessageA(rec.FieldEditor, VXM_SELECTALL, 0, 0) != 0) {
        HGLOBAL selected = nullptr;
        if (!SendMessageA(rec.FieldEditor, VXM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(&selected)) ||
            !selected)
            return false;
        const bool read = BlockText(selected, typed);
        GlobalFree(selected);
        if (!read) return false;
    }
    // A single-line edit changed the first line only: the rest of the text stays.
    if (!Has(field->head.flags, FieldFlag::MultiLine)) {
        // With "ab\rcd" in the field and "xy" typed, "xy\rcd" is stored. In numbers mode the tail
        // does no harm, as atoi stops at the CR.
        if (const size_t cr = field->text.find(Cr); cr != std::string::npos) {
            typed += field->text.substr(cr);
            relayout = true;
        }
    }
    DocMarkModified(e);
    // Lives until the function returns, so the parent can read it while answering and may even
    // hand it back.
    UniqueGlobal block(TextBlock(typed));
    if (!block) return false;

    std::string stored = typed;
    // A parent that answers 0 is not asked again, and the typed text is stored as it is. Otherwise
    // its answer supplies the text, and a null answer or one without text refuses the commit.
    if (NotifyParent(e.hwnd, rec, VXN_FIELDEDITQUERY) != 0) {
        const auto* answer = reinterpret_cast<const FieldCommitAnswer*>(
            NotifyParent(e.hwnd, rec, VXN_FIELDEDITCOMMIT, block.get()));
        if (!answer || !answer->text) return false;
        // Copied before anything is freed, so the steps below do not lean on the parent's
        // structure.
        const FieldCommitAnswer given = *answer;
        const bool read = BlockText(given.text, stored);
        // The parent may hand back the typed block itself: it is freed once, below.
        if (given.freeText && given.text != block.get()) GlobalFree(given.text);
        if (!read) return false;
    }
    if (!StoreEdit(e, *field, stored)) return false;
    if (rec.Options.Has(Option::WordWrap)) relayout = true;
    return true;
}

// Runs after a cancel as well as a commit, so the parent gets VXN_FIELDEDITEND in both cases,
// except in numbers mode or when the caret is no longer on a field.
void FieldEditEnd(Engine& e, bool fullRefresh) {
    EngineRecord& rec = e.rec;
    if (rec.FieldEditor) {
        SendMessageA(rec.FieldEditor, VXM_SETWORDWRAP, 0, 0);
        ShowWindow(rec.FieldEditor, SW_HIDE);
    }
    // Cleared before the notification and the repaint, so that code reached from them finds no
    // edit open and FieldEditFinish returns at once.
    rec.States.Clear(State::FieldEditorOpen);
    if (const auto field = CaretField(e)) {
        rec.CaretRunType = field->at.type;
        if (!NumbersMode(rec)) {
            // The field's own text: for a table-valued field, its name.
            std::string own;
            if (const PageLock lock = LockBlock(e.store, field->at.record)) {
                const size_t room = lock.Size() > sizeof field->head ? lock.Size() - sizeof field->head : 0;
                own.assign(reinterpret_cast<const char*>(lock.Data() + sizeof field->head),
                           std::min<size_t>(field->head.nameLen, room));
            }
            const UniqueGlobal copy(TextBlock(own));
            NotifyParent(e.hwnd, rec, VXN_FIELDEDITEND, copy.get());
        }
    }
    if (!fullRefresh) return;
    ObjectRefreshCaretLine(e);
    // A field that grew may have taken the caret out of sight: the view follows it.
    const int32_t offset = rec.HScrollPos;
    CaretClampX(rec);
    ViewRepaint(e, false);
    if (rec.HScrollPos != offset) {
        ScrollSyncHorz(e);
        // The distance is old minus new: scrolling from 30 to 50 reports -20.
        NotifyParent(e.hwnd, rec, VXN_HSCROLLED, 0, rec.TextRect.right, offset - rec.HScrollPos);
        // The parent may have closed the window while handling the notification; nothing may be
        // drawn after that.
        if (rec.WindowGone) return;
    }
    // While an object frame is up the text caret stays hidden.
    if (!rec.Views.Has(View::ObjectFrame)) {
        CaretUpdate(e);
        ShowCaret(e.hwnd);
    }
}

// Called after FieldEditEnd, when the editor is hidden but still has its position. It invalidates
// that area or copies the saved pixels back, and does neither when word wrap asks for a new
// layout. The saved bitmap is dropped in every case.
void FieldEditPaintLine(Engine& e, bool redraw, bool relayout) {
    EngineRecord& rec = e.rec;
    const RECT area = EditorArea(rec);
    if (!(relayout && rec.Options.Has(Option::WordWrap))) {
        if (redraw) {
            ViewInvalidateRect(e, area, true);
        } else if (rec.FieldEditBitmap) {
            const ScreenDC dc(e);
            UniqueDC memory(CreateCompatibleDC(dc.get()));
            if (dc && memory) {
                const SelectedObject selected(memory.get(), rec.FieldEditBitmap);
                BitBlt(dc.get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
                       memory.get(), 0, 0, SRCCOPY);
            }
        }
    }
    if (rec.FieldEditBitmap) DeleteObject(rec.FieldEditBitmap);
    rec.FieldEditBitmap = nullptr;
}

bool FieldEditFinish(Engine& e, bool repaint) {
    EngineRecord& rec = e.rec;
    // With no edit open there is nothing to refuse, so this counts as success.
    if (!rec.States.Has(State::FieldEditorOpen)) return true;
    // Messages sent to this window itself may have moved the caret off the field, or
    // removed it: its text has nowhere to go, and an editor left open would refuse
    // every later command.
    if (!CaretField(e)) {
        FieldEditCancel(e);
        return true;
    }
    bool relayout = false;
    // A refused commit returns before the editor is hidden, so the user's text is still there.
    if (!FieldEditCommit(e, relayout)) return false;
    FieldEditEnd(e, true);
    FieldEditPaintLine(e, true, relayout);
    if (repaint) {
        // The panes show the fields of one table: all of them show the new text.
        const HWND owner = rec.OwnerWindow ? rec.OwnerWindow : e.hwnd;
        const bool panes = SendMessageA(owner, VXM_ISSPLITACTIVE, 0, 0) != 0;
        if (panes) SendMessageA(owner, VXM_REPAINTPANES, 0, 0);
        // A pane is repainted with the others; the window that owns them on its own.
        if (!panes || owner == e.hwnd) InvalidateRect(e.hwnd, nullptr, TRUE);
    }
    return true;
}

void FieldEditCancel(Engine& e) {
    if (!e.rec.States.Has(State::FieldEditorOpen)) return;
    // The editor is hidden first; the saved pixels then go back where it lay.
    FieldEditEnd(e, true);
    FieldEditPaintLine(e, false, false);
}

// Shifts an open editor by the given distance and keeps its size; without an open edit it does
// nothing.
void FieldEditMoveBy(EngineRecord& rec, int dx, int dy) {
    if (!rec.States.Has(State::FieldEditorOpen) || !rec.FieldEditor) return;
    const RECT area = EditorArea(rec);
    MoveWindow(rec.FieldEditor, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top,
               TRUE);
}

LRESULT FieldEndEditMessage(Engine& e, WPARAM repaint, LPARAM) {
    // 0 means the commit was refused and the editor is still open.
    return FieldEditFinish(e, repaint != 0) ? 1 : 0;
}

}  // namespace kvrtc
