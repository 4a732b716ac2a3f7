// Input fields: the document's field table, insertion at the caret, data texts shared by
// every occurrence of an id, the lock of a table string, flags, widths, numbers, filling,
// deletion and the search from field to field.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "kvrtc/engine_messages.h"
#include "kvrtc/engine_notifications.h"
#include "kvrtc/field_records.h"
#include "objects/bmp_builder.h"
#include "objects/field_operations.h"
#include "objects/field_table.h"
#include "objects/object_frame.h"
#include "objects/picture_object.h"
#include "layout/run_measure.h"
#include "store/font_table.h"
#include "store/style_runs.h"
#include "store/line_access.h"
#include "store/page_store.h"
#include "support/doc_checker.h"
#include "support/painted_view.h"
#include "store/caret_attributes.h"
#include "support/screenshot.h"

using namespace kvrtc;
using namespace kvrtc::test;

namespace {

// A view whose first line holds "ab" and whose caret starts between the letters.
struct FieldView {
    PaintedView view;
    // Each line is "ab" under a single run of two characters. `Text` needs its full qualification
    // here, because the member function of that name hides the helper inside the struct.
    FieldView(int lines = 1) {
        for (int i = 0; i < lines; ++i) view.Line("ab", {kvrtc::test::Text(2)});
        view.PlaceCaret(0, 1);
    }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return view.Send(msg, w, l); }
    // A field that went in leaves the caret after it; the tests then look at it from the
    // caret's place before it.
    LRESULT Insert(uint16_t id, const char* name, uint16_t flags = 0) {
        const FieldInsertRecord record{id, flags, name};
        // The place is saved before the message, since a successful insertion moves the caret and
        // updates the record these values come from.
        const uint32_t line = Rec().CaretLine;
        const uint16_t column = Rec().CaretColumn;
        const LRESULT result = Send(VXM_IFINSERTEX, 0, reinterpret_cast<LPARAM>(&record));
        // A refusal returns before the caret is touched, so a test can still check that the engine
        // left it where it was.
        if (result != 1) return result;
        // A field takes one column however long its data is, because the line holds a single
        // marker byte for it.
        CHECK(Rec().CaretColumn == column + 1);
        view.PlaceCaret(line, column);
        // The caret's attributes are read again on the field, so that CaretRunType and the
        // messages for the field at the caret refer to it. The line lock ends with the `if`.
        if (auto caret = LockLine(view.E(), Rec().CaretLineRef))
            RunGetCaretAttributes(view.E(), *caret, Rec().CaretLineRef, true, false);
        return result;
    }
    std::string Text(size_t line = 0) { return view.Text(view.LineAt(line)); }
    std::string FieldText() {
        char buffer[256] = {};
        const LRESULT n = Send(VXM_IFGETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
        return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<size_t>(n));
    }
    EngineRecord& Rec() { return view.Rec(); }
};

// Stands in a line's text for one field, whatever its id or data.
const std::string FieldMark(1, '\x01');

// Looks at the first line only. The temporary lock lasts to the end of the return expression,
// which is long enough to read the flags.
bool Collapsed(FieldView& f) {
    return (LockLine(f.view.E(), f.view.LineAt(0))->flags & static_cast<uint16_t>(LineFlag::Collapsed)) != 0;
}

}  // namespace

TEST_CASE("a fresh document's field table holds only its placeholder") {
    FieldView f;
    CHECK(f.Send(VXM_IFGETMAXINDEX) == 0);
    CHECK(f.Send(VXM_IFGETID, 0) == 0);
    // A name that is not found gives an id that is free for it: 11 in an empty table, otherwise
    // one above the highest id in use, such as 12 after 11 or 31 after 30.
    CHECK(FieldFindByName(f.view.E(), "ANY") == 11);
}

TEST_CASE("fields go in at the caret and show their id's data, \"??\" until it is set") {
    FieldView f;
    REQUIRE(f.Insert(11, "NAME", IFF_INPUT | IFF_ENABLED) == 1);
    CHECK(f.Text() == "a" + FieldMark + "b");
    CHECK(f.Rec().CaretRunType == 11);
    CHECK(f.Send(VXM_IFGETMAXINDEX) == 1);
    CHECK(f.Send(VXM_IFGETID, 1) == 11);
    CHECK(f.FieldText() == (std::string("??") + '\0'));  // with its NUL
    CHECK(f.Send(VXM_IFGETTEXTLENGTH) == 2);
    // IFF_TABLEVALUE was not in the insertion record; the engine adds it to a field that shows its
    // table entry's data.
    CHECK(f.Send(VXM_IFGETFLAGS) == (IFF_INPUT | IFF_ENABLED | IFF_TABLEVALUE));
    CHECK(FieldFindByName(f.view.E(), "name") == 11);
    CHECK(FieldFindByName(f.view.E(), "OTHER") == 12);

    REQUIRE(f.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("Smith")) == 1);
    CHECK(f.FieldText() == (std::string("Smith") + '\0'));
    // Data for an id without an entry is refused and adds nothing to the table. Null data for a
    // known id is accepted and empties the text.
    CHECK(f.Send(VXM_IFSETDATA, 99, reinterpret_cast<LPARAM>("x")) == 0);
    REQUIRE(f.Send(VXM_IFSETDATA, 11, 0) == 1);
    CHECK(f.Send(VXM_IFGETTEXTLENGTH) == 0);
}

TEST_CASE("a second field of an id renames its entry and shares its data") {
    FieldView f(2);
    REQUIRE(f.Insert(12, "FIRST") == 1);
    REQUIRE(f.Send(VXM_IFSETDATA, 12, reinterpret_cast<LPARAM>("shared")) == 1);
    f.view.PlaceCaret(1, 0);
    // This message takes the id and the name directly, without a record. It bypasses the `Insert`
    // helper, so the caret stays after the field until it is put back below.
    REQUIRE(f.Send(VXM_IFINSERT, 12, reinterpret_cast<LPARAM>("SECOND")) == 1);
    CHECK(f.Rec().CaretColumn == 1);  // after the new field
    f.view.PlaceCaret(1, 0);
    // The second field of id 12 adds no entry. It replaces the name, which is why "FIRST" is no
    // longer found afterwards and yields the next free id, 13.
    CHECK(f.Send(VXM_IFGETMAXINDEX) == 1);
    CHECK(f.FieldText() == (std::string("shared") + '\0'));
    CHECK(FieldFindByName(f.view.E(), "SECOND") == 12);
    CHECK(FieldFindByName(f.view.E(), "FIRST") == 13);
}

TEST_CASE("the name index gives the ids the table's search gives, also for entries added later") {
    FieldView f;
    // Naming an id that has no entry creates one, so this test fills the table without placing a
    // field in the text.
    const auto name = [&](WPARAM id, const char* text) {
        REQUIRE(f.Send(VXM_IFSETNAME, id, reinterpret_cast<LPARAM>(text)) == 1);
    };
    name(11, "City");
    name(14, "\xC4rger");  // only A to Z are compared without case
    name(12, nullptr);
    name(13, "cITY");  // the first entry of a name is the one found
    FieldNameIndex index;
    // The probes cover both cases of a name that two entries share, bytes above 127 in either
    // case, an empty name, an unknown one and null.
    const char* const probes[] = {"CITY", "city", "\xC4rger", "\xE4rger", "\xC4RGER", "", "none", nullptr};
    // Runs each probe through the index and through the table's own search, and is called again
    // after each change, as the index object is kept and not told of the changes.
    const auto agree = [&] {
        for (const char* probe : probes) {
            // Null is replaced for the message only; the calls below still get the null pointer.
            CAPTURE((probe ? probe : "(null)"));
            CHECK(index.Find(f.view.E(), probe) == FieldFindByName(f.view.E(), probe));
        }
    };
    agree();
    // Entries 11 and 13 both match without regard to case, and the earlier one wins.
    CHECK(index.Find(f.view.E(), "city") == 11);
    CHECK(index.Find(f.view.E(), "none") == 15);

    name(30, "Late");
    name(14, "\xC4RGER");
    agree();
    CHECK(index.Find(f.view.E(), "LATE") == 30);
    CHECK(index.Find(f.view.E(), "none") == 31);
    // Entry 12 was given a null name, yet its id counts as present. Id 0, which the table's
    // placeholder reports, does not.
    CHECK(index.Has(f.view.E(), 12));
    CHECK(index.Has(f.view.E(), 30));
    CHECK_FALSE(index.Has(f.view.E(), 15));
    CHECK_FALSE(index.Has(f.view.E(), 0));

    // Renamed behind its back, the index finds the entry that now bears the name.
    name(11, "Other");
    // Entry 11 has given up the name, so the answer moves to 13, the other entry that bore it.
    CHECK(index.Find(f.view.E(), "city") == 13);
    agree();
}

TEST_CASE("field insertion pads past the end, refuses ids below 10 and leaves the document alone then") {
    FieldView f;
    // Column 4 lies two past the end of "ab", so two spaces are written before the marker to fill
    // the gap.
    f.view.PlaceCaret(0, 4);
    REQUIRE(f.Insert(10, "X") == 1);
    CHECK(f.Text() == "ab  " + FieldMark);
    f.view.PlaceCaret(0, 0);
    // Cleared after the successful insertion, so that the flag can show whether one of the
    // refusals below touched the document.
    f.Rec().States.Clear(State::Modified);
    CHECK(f.Insert(9, "LOW") == 0);
    // A null record is refused in the same way as an id that is too low.
    CHECK(f.Send(VXM_IFINSERTEX, 0, 0) == 0);
    CHECK(f.Send(VXM_IFINSERT, 5, reinterpret_cast<LPARAM>("LOW")) == 0);
    CHECK(f.Text() == "ab  " + FieldMark);
    CHECK_FALSE(f.Rec().States.Has(State::Modified));
    CHECK(f.Rec().CaretColumn == 0);
}

TEST_CASE("a locked table string keeps every guarded message out until it is unlocked") {
    FieldView f;
    REQUIRE(f.Insert(11, "NAME") == 1);
    // An lParam of 0 locks the data and 1 locks the name. The pointer is read before the unlock,
    // while the string is still held in place.
    const auto* data = reinterpret_cast<const char*>(f.Send(VXM_IFLOCKSTRING, 11, 0));
    REQUIRE(data);
    CHECK(std::string(data) == "??");
    CHECK(f.Send(VXM_IFGETFLAGS) == 0);  // guarded: refused
    CHECK(f.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("x")) == 0);
    CHECK(f.Send(VXM_IFUNLOCKSTRING) == 0);
    CHECK(f.Send(VXM_IFGETFLAGS) != 0);
    const auto* name = reinterpret_cast<const char*>(f.Send(VXM_IFLOCKSTRING, 11, 1));
    REQUIRE(name);
    CHECK(std::string(name) == "NAME");
    f.Send(VXM_IFUNLOCKSTRING);
    // Unlocking what was never locked does not make a refused document usable.
    CHECK(f.Send(VXM_IFLOCKSTRING, 77, 0) == 0);
    // Puts the document by hand into the refused state, to tell an unlock that ends a real lock
    // from one that has nothing to end.
    f.Rec().States.Clear(State::DocUsable);
    f.Send(VXM_IFUNLOCKSTRING);
    CHECK_FALSE(f.Rec().States.Has(State::DocUsable));
    f.Rec().States.Set(State::DocUsable);
}

TEST_CASE("the table stops growing at its last entry instead of wrapping its size") {
    FieldView f;
    // The 6552 ids from 10 to 6561 and the placeholder make 6553 entries of ten bytes, 65530 in
    // all. One more would need 65540, which a 16-bit size cannot hold: it would wrap to 4.
    for (uint16_t id = 10; id < 10 + 6552; ++id) REQUIRE(FieldTableSet(f.view.E(), nullptr, 0, id));
    CHECK(f.Rec().FieldTableSize == 6553 * 10);
    // The refused entry has to leave both the size and the highest index as they were.
    CHECK_FALSE(FieldTableSet(f.view.E(), nullptr, 0, 9000));
    CHECK(f.Rec().FieldTableSize == 6553 * 10);
    CHECK(f.Send(VXM_IFGETMAXINDEX) == 6552);
}

TEST_CASE("flags merge as assigned, set and cleared; line control collapses the line") {
    FieldView f(2);
    REQUIRE(f.Insert(11, "F", IFF_INPUT | IFF_ENABLED) == 1);
    // A line that collapses or shows again moves the pages: pagination starts over.
    const auto paginated = [&] {
        // Sets up the look of a finished pagination: a mark line other than zero and the Complete
        // flag. Without this, `repaginates` could report a reset left over from an earlier step.
        f.Rec().PgnMarkLine = 7;
        f.Rec().PgnFlags = static_cast<uint16_t>(PgnFlag::Complete);
    };
    const auto repaginates = [&] {
        return f.Rec().PgnMarkLine == 0 && (f.Rec().PgnFlags & static_cast<uint16_t>(PgnFlag::Complete)) == 0;
    };
    paginated();
    // Assigning replaces the input and enabled flags, while the table bit survives. Line control
    // without IFF_ENABLED then collapses the line.
    CHECK(f.Send(VXM_IFASSIGNCURFLAGS, IFF_LINECONTROL) == 1);
    CHECK(f.Send(VXM_IFGETFLAGS) == (IFF_LINECONTROL | IFF_TABLEVALUE));
    CHECK(Collapsed(f));
    CHECK(repaginates());
    paginated();
    // Setting only adds, so line control stays and the line shows again because the field is now
    // enabled.
    CHECK(f.Send(VXM_IFSETCURFLAGS, IFF_ENABLED) == 1);
    CHECK_FALSE(Collapsed(f));
    CHECK(repaginates());
    // Clearing IFF_ENABLED collapses the line once more, which is the state the first list call
    // below starts from.
    CHECK(f.Send(VXM_IFCLEARCURFLAGS, IFF_TABLEVALUE | IFF_ENABLED) == 1);
    CHECK(f.Send(VXM_IFGETFLAGS) == (IFF_LINECONTROL | IFF_TABLEVALUE));  // the table bit stays

    // Lists: null changes nothing; byte lists take the high byte, 1299 the whole word.
    CHECK(f.Send(VXM_IFASSIGNFLAGS, IFF_INPUT, 0) == 0);
    // A list begins with its count, followed by that many ids: here one id, 11.
    const uint16_t words[] = {1, 11};
    paginated();
    CHECK(f.Send(VXM_IFASSIGNFLAGS, IFF_LINECONTROL, reinterpret_cast<LPARAM>(words)) == 1);
    CHECK(Collapsed(f));
    CHECK_FALSE(repaginates());  // collapsed already: no page moves
    CHECK(f.Send(VXM_IFASSIGNFLAGS, IFF_LINECONTROL | IFF_ENABLED, reinterpret_cast<LPARAM>(words)) == 1);
    CHECK_FALSE(Collapsed(f));
    CHECK(repaginates());
    CHECK(f.Send(VXM_IFASSIGNFLAGS, IFF_INPUT | IFF_ENABLED, reinterpret_cast<LPARAM>(words)) == 1);
    CHECK(f.Send(VXM_IFGETFLAGS) == (IFF_INPUT | IFF_ENABLED | IFF_TABLEVALUE));
    const uint8_t bytes[] = {1, 11};
    CHECK(f.Send(VXM_IFCLEARFLAGSB, IFF_INPUT, reinterpret_cast<LPARAM>(bytes)) == 1);
    CHECK(f.Send(VXM_IFGETFLAGS) == (IFF_ENABLED | IFF_TABLEVALUE));
    // This message reads its flags from the high byte, hence the shift; the clearing message above
    // takes them unshifted.
    CHECK(f.Send(VXM_IFSETFLAGSB, IFF_INPUT << 8, reinterpret_cast<LPARAM>(bytes)) == 1);
    CHECK(f.Send(VXM_IFGETFLAGS) == (IFF_INPUT | IFF_ENABLED | IFF_TABLEVALUE));

    // Line control without IFF_ENABLED would collapse the line, as seen above, but a final
    // argument of true prevents it.
    const MergedFlags last = FieldMergeFlags(IFF_TABLEVALUE, false, IFF_LINECONTROL, FlagMerge::Assign, true);
    CHECK_FALSE(last.collapsed);
    const MergedFlags own = FieldMergeFlags(0, false, IFF_FIXEDSIZE | IFF_INPUT, FlagMerge::Set, false);
    CHECK(own.flags == IFF_INPUT);  // only table-valued fields take a fixed size
}

TEST_CASE("widths: only own-text and fixed-size fields have one; lists set every listed field") {
    FieldView f(2);
    REQUIRE(f.Insert(11, "WIDE") == 1);
    // A field that takes its width from its table text answers -1 and refuses a new width, until
    // IFF_FIXEDSIZE is set.
    CHECK(f.Send(VXM_IFGETSIZE) == -1);
    CHECK(f.Send(VXM_IFSETSIZE, 1000) == 0);
    REQUIRE(f.Send(VXM_IFSETCURFLAGS, IFF_FIXEDSIZE) == 1);
    CHECK(f.Send(VXM_IFGETSIZE) > 0);  // the width of its name
    REQUIRE(f.Send(VXM_IFSETSIZE, 1000) == 1);
    // The width need not come back exactly; a difference of up to five units is accepted.
    CHECK(std::abs(int(f.Send(VXM_IFGETSIZE)) - 1000) <= 5);

    f.view.PlaceCaret(1, 0);
    REQUIRE(f.Insert(11, "WIDE", IFF_FIXEDSIZE) == 1);
    const uint16_t ids[] = {1, 11};
    // The list message answers 0 even though it has set the widths, so the result says nothing
    // here and both fields are read back instead.
    CHECK(f.Send(VXM_IFSETSIZELIST, 2000, reinterpret_cast<LPARAM>(ids)) == 0);
    CHECK(std::abs(int(f.Send(VXM_IFGETSIZE)) - 2000) <= 5);
    f.view.PlaceCaret(0, 1);
    CHECK(std::abs(int(f.Send(VXM_IFGETSIZE)) - 2000) <= 5);
}

TEST_CASE("numbers belong to own-text fields; the number setter marks the document even without one") {
    FieldView f;
    REQUIRE(f.Insert(11, "N") == 1);
    // A field with a table value has no number: reading gives 255 and setting answers 0.
    CHECK(f.Send(VXM_IFGETATTR) == 255);
    CHECK(f.Send(VXM_IFSETATTR, 7) == 0);
    f.view.PlaceCaret(0, 0);
    // Cleared so that the mark checked below can only come from the next message, which answers 0
    // all the same.
    f.Rec().States.Clear(State::Modified);
    CHECK(f.Send(VXM_IFSETATTR, 7) == 0);
    CHECK(f.Rec().States.Has(State::Modified));
}

TEST_CASE("filling writes as many characters as the width holds") {
    FieldView f;
    REQUIRE(f.Insert(11, "FILLME", IFF_FIXEDSIZE) == 1);
    REQUIRE(f.Send(VXM_IFFILL, 'x') == 1);
    const std::string filled = f.FieldText();
    // The size includes the NUL, so more than 2 means at least two fill characters.
    CHECK(filled.size() > 2);
    // The first character that is not an 'x' has to be the last one in the string, the NUL.
    CHECK(filled.find_first_not_of('x') == filled.size() - 1);  // then the NUL
}

TEST_CASE("deleting a field removes its marker; at a line's end its look stays on an empty run") {
    FieldView f;
    REQUIRE(f.Insert(11, "GONE") == 1);
    CHECK(f.Send(VXM_IFDELETE, 256) == 1);
    CHECK(f.Text() == "ab");
    // The field's run goes with its marker; the text run after it keeps its byte.
    CHECK_DOC_SOUND(f.view.E());
    f.view.PlaceCaret(0, 0);
    REQUIRE(f.Insert(11, "GONE") == 1);
    CHECK(f.Send(VXM_IFDELETE, 0) == 1);
    CHECK(f.Text() == "ab");
    CHECK_DOC_SOUND(f.view.E());
    CHECK(f.Send(VXM_IFGETMAXINDEX) == 1);  // the entry outlives its fields
    f.view.PlaceCaret(0, 2);
    REQUIRE(f.Insert(12, "END") == 1);
    CHECK(f.Send(VXM_IFDELETE, 0) == 1);
    CHECK(f.Text() == "ab");
    f.view.PlaceCaret(0, 0, true);
    f.Rec().States.Clear(State::Modified);
    // Without a field at the caret the message answers 0 and leaves Modified clear, unlike the
    // picture case further down, which also answers 0 but sets it.
    CHECK(f.Send(VXM_IFDELETE, 0) == 0);
    CHECK_FALSE(f.Rec().States.Has(State::Modified));
    // On a picture there is no field to remove, yet the document counts as changed.
    REQUIRE(PictInsertDibObject(f.view.E(), MakeDibBlock({8, 8, 24, BI_RGB}), false, PICT_RESIZABLE, 0, 0));
    f.view.PlaceCaret(0, 0, true);
    REQUIRE(f.Rec().CaretRunType == RUN_PICTURE);
    f.Rec().States.Clear(State::Modified);
    CHECK(f.Send(VXM_IFDELETE, 0) == 0);
    CHECK(f.Rec().States.Has(State::Modified));
    // The picture's own marker byte is still in the text, so the refused deletion removed nothing.
    CHECK(f.Text() == std::string("\x04") + "ab");
}

TEST_CASE("the search goes from field to field, and wraps only when asked") {
    FieldView f(3);
    REQUIRE(f.Insert(11, "A", IFF_INPUT | IFF_ENABLED) == 1);
    f.view.PlaceCaret(1, 1);
    REQUIRE(f.Insert(12, "B", IFF_ENABLED) == 1);
    f.view.PlaceCaret(2, 2);
    REQUIRE(f.Insert(13, "C", IFF_INPUT | IFF_ENABLED) == 1);

    f.view.PlaceCaret(0, 0);
    // Set to text so that the search begins off any field and the first hit is 11, not the one
    // after it.
    f.Rec().CaretRunType = RUN_TEXT;
    // 0x100 searches forward and 0x200 backward; adding 0x2000 lets the search go round the end of
    // the document. A null list admits every id.
    CHECK(f.Send(VXM_IFLOCATE, 0x100, 0) == 11);
    CHECK(f.Send(VXM_IFLOCATE, 0x100, 0) == 12);
    CHECK(f.Rec().CaretLine == 1);
    CHECK(f.Rec().CaretColumn == 1);
    CHECK(f.Send(VXM_IFLOCATE, 0x100, 0) == 13);
    CHECK(f.Send(VXM_IFLOCATE, 0x100, 0) == 0);  // the last one, no wrap
    // A failed search leaves the caret on the field it had reached, so the wrapping search below
    // starts from 13.
    CHECK(f.Rec().CaretLine == 2);
    CHECK(f.Send(VXM_IFLOCATE, 0x2100, 0) == 11);
    CHECK(f.Send(VXM_IFLOCATE, 0x0200, 0) == 0);   // backward from the first field
    CHECK(f.Send(VXM_IFLOCATE, 0x2200, 0) == 13);  // wrapping, input fields only: 12 lacks it
    const uint16_t only12[] = {1, 12};
    CHECK(f.Send(VXM_IFLOCATE, 0x2000, reinterpret_cast<LPARAM>(only12)) == 12);
    const uint8_t only11[] = {1, 11};
    // Starting from 12, the forward search passes 13, which is not listed, and wraps to 11. This
    // message takes its count and ids as bytes.
    CHECK(f.Send(VXM_IFLOCATEB, 0x2100, reinterpret_cast<LPARAM>(only11)) == 11);
}

TEST_CASE("fields show their data, their names or their numbers, and an input field's frame has one handle") {
    FieldView f(3);
    const uint16_t font = f.view.Font("Arial", 12);
    // The caret's font is set before the insertion so that the new field is measured and painted
    // in Arial and not in whatever the caret held.
    f.Rec().CaretFont = static_cast<int16_t>(font);
    REQUIRE(f.Insert(11, "CUSTOMER", IFF_INPUT | IFF_ENABLED) == 1);
    REQUIRE(f.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("Hugo Meier")) == 1);
    f.view.PlaceCaret(1, 1);
    REQUIRE(f.Insert(12, "CITY", IFF_FIXEDSIZE) == 1);
    f.view.Rec().Options.Set(Option::ShowFields);
    f.view.Show();
    f.view.PlaceCaret(0, 1);
    f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "fields_data.bmp");
    f.Send(VXM_SETSHOWFIELDNAMES, 1);
    f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "fields_names.bmp");
    f.Send(VXM_SETSHOWFIELDNAMES, 0);

    f.view.PlaceCaret(1, 1);
    // This works on the second field because it has a fixed size; the first is as wide as its data
    // and is refused a frame at the end of the test.
    REQUIRE(FrameEnter(f.view.E()));
    CHECK(f.Rec().FrameHandleMode == FRAME_ONEHANDLE);
    const RECT frame = f.Rec().FrameRect;
    const WindowImage image = f.view.FullRepaint();
    SaveScreenshot(f.view.Handle(), "field_frame.bmp");
    int dx = 0, dy = 0;
    // The point lies two pixels in from the right edge, about halfway down: with a top of 0 and a
    // height of 20 it is y = 9. That is where the only handle sits, so the corner tested next
    // counts as inside.
    CHECK(FrameHitTest(f.Rec(), frame.right - 2, (frame.bottom - frame.top - 6) / 2 + frame.top + 2, dx,
                       dy) == FRAME_RIGHT);
    CHECK(FrameHitTest(f.Rec(), frame.left + 1, frame.top + 1, dx, dy) == FRAME_INSIDE);
    // Widening the frame by 30 pixels widens the field.
    const LRESULT before = f.Send(VXM_IFGETSIZE);
    // Changes the rectangle directly, as a drag of the handle would leave it; FrameApplyResize
    // then turns its width into the field's.
    f.Rec().FrameRect.right += 30;
    REQUIRE(FrameApplyResize(f.view.E()));
    CHECK(f.Send(VXM_IFGETSIZE) > before);
    // The frame is left before the caret moves on to the other field.
    FrameLeave(f.view.E(), true);
    CHECK(image.Width() > 0);

    // A field as wide as its data has no frame.
    f.view.PlaceCaret(0, 1);
    CHECK_FALSE(FrameCompute(f.view.E()));
}

TEST_CASE("with names shown a field is as wide as its name on screen and as its data on the printer") {
    FieldView f;
    const uint16_t font = f.view.Font("Arial", 12);
    f.Rec().CaretFont = static_cast<int16_t>(font);
    REQUIRE(f.Insert(11, "CUSTOMER") == 1);
    REQUIRE(f.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("Hugo")) == 1);
    f.Send(VXM_SETSHOWFIELDNAMES, 1);
    // Locked only after all messages are sent, and held to the end, since the run walker reads
    // from the line.
    auto line = LockLine(f.view.E(), f.view.LineAt(0));
    REQUIRE(line);
    // Skips the run of "a" and stops at the first run whose type is at least RUN_FIELD, as fields
    // carry their id there.
    RunWalker run(f.view.E(), *line);
    while (run && run->type < RUN_FIELD) run.Next();
    REQUIRE(run);
    const FontRecord* record = FontTableGet(f.view.E(), font);
    REQUIRE(record);
    const auto sum = [](const auto& widths, std::string_view text) {
        int32_t total = 0;
        // The cast keeps a byte above 127 from becoming a negative index where char is signed.
        for (const char c : text) total += widths[static_cast<uint8_t>(c)];
        return total;
    };
    const Widths w = RunMeasureField(f.view.E(), 6250, *run);
    // The two widths come from different strings as well as different fonts: eight letters of the
    // name on screen, four of the data on the printer.
    CHECK(w.screen == sum(record->screen.widths, "CUSTOMER"));
    CHECK(w.printer == sum(record->printer.widths, "Hugo"));
}

TEST_CASE("names, new names and the data shared by the body's fields, with word wrap on") {
    FieldView f(2);
    f.Rec().Options.Set(Option::WordWrap);
    REQUIRE(f.Insert(11, "CITY") == 1);
    CHECK(f.Send(VXM_IFSETNAME, 11, reinterpret_cast<LPARAM>("TOWN")) == 1);
    CHECK(FieldFindByName(f.view.E(), "town") == 11);
    CHECK(f.Send(VXM_IFSETNAME, 20, reinterpret_cast<LPARAM>("NEW")) == 1);
    // Id 20 had no entry, so naming it added one beside 11. The unknown name below therefore gets
    // 21, one above the highest id and not the first gap.
    CHECK(f.Send(VXM_IFGETMAXINDEX) == 2);
    CHECK(FieldFindByName(f.view.E(), "NEW") == 20);
    CHECK(FieldFindByName(f.view.E(), "NONE") == 21);

    // A multi-line field takes as many lines as its data; the line grows with them.
    const int before = LockLine(f.view.E(), f.view.LineAt(0))->Height();
    // The flag goes first, so that the data set next is counted as several lines. Two carriage
    // returns make three lines, which explains the check for more than twice the old height.
    REQUIRE(f.Send(VXM_IFSETCURFLAGS, IFF_MULTILINE) == 1);
    REQUIRE(f.Send(VXM_IFSETDATA, 11, reinterpret_cast<LPARAM>("one\rtwo\rthree")) == 1);
    CHECK(LockLine(f.view.E(), f.view.LineAt(0))->Height() > 2 * before);
    // The carriage returns come back as they were given; the division into lines does not alter
    // the stored data.
    CHECK(f.FieldText() == (std::string("one\rtwo\rthree") + '\0'));

    f.Send(VXM_SETSHOWFIELDNAMES, 1);
    CHECK(f.Rec().Options.Has(Option::ShowFieldNames));
    f.Send(VXM_SETIFATTRMODE, 1);
    CHECK(f.Send(VXM_GETIFATTRMODE) == 1);
    f.Send(VXM_SETIFATTRMODE, 0);
    f.Send(VXM_SETSHOWFIELDNAMES, 0);
}
