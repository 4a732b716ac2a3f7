// Every script export through the host's call frame: its failure answers for a null
// object, an object without a window and a window that is no control, and its answers
// on a control, in one pass over a small document.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/host_records.h>

#include <fstream>
#include <string>
#include <vector>

#include "control/hosted_control.h"
#include "kvvm70/kvvm70.h"
#include "objects/bmp_builder.h"
#include "support/test_output.h"

using namespace kvrtc::test;

namespace {

// A -1 is compared as the raw bits of its host type, 16 for an int and 32 for a long, without sign
// extension to the width of uintptr_t.
constexpr uintptr_t IntMinusOne = 0xFFFF;
constexpr uintptr_t LongMinusOne = 0xFFFFFFFF;

// Gives the flags of a non-null answer. Booleans share the int flags, and a type not listed here,
// such as the band, alignment and spacing types, gets the enum flags.
uint16_t BaseFlags(uint16_t type) {
    switch (type) {
        case HostTypeLong:
            return HostFlagsLong;
        case HostTypeString:
            return HostFlagsString;
        case HostTypeInt:
        case HostTypeBoolean:
            return HostFlagsInt;
        default:
            return HostFlagsEnum;
    }
}

// An action export with arguments of the right kinds, and what it answers when it
// runs no command: its failure value, and its answer on a window that is no control.
struct FailureCase {
    const char* name;
    std::vector<ScriptArg> args;
    // The type and failure value expected both for a null object and for an object without a
    // window.
    uint16_t type;
    uintptr_t failure;
    // Kept apart because some exports change even the type of their answer: rtcCut fails with a
    // long -1 but answers a boolean 0 on a window that is no control.
    uint16_t noControlType;
    uintptr_t noControl;
};

std::vector<FailureCase> FailureCases() {
    const ScriptArg i = ScriptArg::Int(1);
    const ScriptArg t = ScriptArg::Text("x");
    // Static because the reference arguments hold these addresses and are used after this function
    // has returned.
    static LONG refs[2];
    const ScriptArg r0 = ScriptArg::Ref(&refs[0]);
    const ScriptArg r1 = ScriptArg::Ref(&refs[1]);
    constexpr uint16_t Int = HostTypeInt, Long = HostTypeLong, Text = HostTypeString, Bool = HostTypeBoolean;
    // Text exports fail with a raw 0, numeric ones mostly with -1 in their own width. The last two
    // columns differ from the two before them for rtcCut, rtcCopy, rtcClear, rtcPasteRTF,
    // rtcFindNext, rtcGetAlignment, rtcGetSpacing and rtcInsertDocument, which answer 0 on a
    // foreign window.
    return {
        {"rtcCut", {}, Long, LongMinusOne, Bool, 0},
        {"rtcCopy", {}, Long, LongMinusOne, Bool, 0},
        {"rtcClear", {}, Long, LongMinusOne, Bool, 0},
        {"rtcPaste", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcCopyRTF", {}, Text, 0, Text, 0},
        {"rtcPasteRTF", {t}, Long, LongMinusOne, Long, 0},
        {"rtcReplaceText", {t}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcUndo", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcCanUndo", {}, Bool, 0, Bool, 0},
        {"rtcFind", {t, i, i, i, i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcFindNext", {}, Int, IntMinusOne, Bool, 0},
        {"rtcSelectText", {i, i, i, i}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSelectTextAll", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSelectTextLine", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcSelectTextWord", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcSelectedLength", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSelectedText", {}, Text, 0, Text, 0},
        {"rtcSelectedStart", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcSelectedColumn", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSelectedLine", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSelectedPage", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcPosition", {r0, r1}, HostTypeBand, 0, HostTypeBand, 0},
        {"rtcTextLine", {}, Text, 0, Text, 0},
        {"rtcLineCount", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcLineLength", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcPageCount", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcGetAlignment", {}, HostTypeAlignment, IntMinusOne, HostTypeAlignment, 0},
        {"rtcSetAlignment", {i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcGetSpacing", {}, HostTypeSpacing, IntMinusOne, HostTypeSpacing, 0},
        {"rtcSetSpacing", {i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcGetParagraphSetting", {i}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSetParagraphSetting", {i, i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcGetTextColor", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcSetTextColor", {i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcGetText", {i}, Bool, 0, Bool, 0},
        {"rtcSetTextStyle", {i, i, i, i, i, i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcInputFieldInsert", {t}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcInputFieldDeleteCurrent", {}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcInputFieldCurrentName", {}, Text, 0, Text, 0},
        {"rtcInputFieldLocate", {i}, Text, 0, Text, 0},
        {"rtcInputFieldGetData", {t}, Text, 0, Text, 0},
        {"rtcInputFieldChangeData", {t, t}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcInsertDocument", {t, i}, Int, IntMinusOne, Int, 0},
        {"rtcSaveDocument", {t}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcInsertPicture", {t}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcPreview", {i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcIsPreview", {}, Bool, 0, Bool, 0},
        {"rtcShowHeadFoot", {i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcPrint", {i, t, i, i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcScroll", {i}, Int, IntMinusOne, Int, IntMinusOne},
        {"rtcScrollNextPage", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcScrollPriorPage", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcScrollNextRow", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcScrollPriorRow", {}, Long, LongMinusOne, Long, LongMinusOne},
        {"rtcScrollToRow", {i}, Int, IntMinusOne, Int, IntMinusOne},
    };
}

}  // namespace

TEST_CASE("every action export answers its failure value when it runs no command") {
    Script script;
    HostObject* noWindow = script.Object(nullptr);
    // A plain system window has a valid handle but is no control, so it separates a failure to
    // find a window from a window that does not know the commands.
    HWND plain =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HostObject* notControl = script.Object(plain);
    // Every action export but rtcrpShareData, which follows.
    for (const FailureCase& c : FailureCases()) {
        // Captured so that a failed check in this long loop names its export.
        const std::string name = c.name;
        CAPTURE(name);
        // The last argument marks the object itself as null. The answer then carries the null
        // flag, but its type and raw value are still those of the failure.
        ScriptResult result = script.Call(c.name, noWindow, c.args, true);
        CHECK(result.returned == 1);
        CHECK(result.results == 1);
        CHECK(result.Type() == c.type);
        CHECK(result.Flags() == (BaseFlags(c.type) | HostNullFlag));
        CHECK(result.Raw() == c.failure);

        // The same object, now not null but still without a window, gives the same type and value
        // with the null flag absent.
        result = script.Call(c.name, noWindow, c.args);
        CHECK(result.Type() == c.type);
        CHECK(result.Flags() == BaseFlags(c.type));
        CHECK(result.Raw() == c.failure);

        // Here a window exists, so the answer is the one from the table's last two columns.
        result = script.Call(c.name, notControl, c.args);
        CHECK(result.returned == 1);
        CHECK(result.Type() == c.noControlType);
        CHECK(result.Flags() == BaseFlags(c.noControlType));
        CHECK(result.Raw() == c.noControl);
    }
    // The rowpanel export looks at the object's null flag only.
    HostObject* rowpanel = script.Object(nullptr);
    // This argument is an object and not a value, so it is filled in by hand: first not null, and
    // below with its null flag set.
    ScriptArg panel{ScriptArg::Kind::Object};
    panel.object = rowpanel;
    ScriptResult result = script.Call("rtcrpShareData", noWindow, {panel}, true);
    CHECK(result.Flags() == (HostFlagsInt | HostNullFlag));
    CHECK(result.Raw() == IntMinusOne);
    // A null rowpanel fails with -1 but does not make the answer null: the null flag above came
    // from the null object. The property setters differ, as a null argument there does set the
    // flag.
    panel.isNull = true;
    result = script.Call("rtcrpShareData", notControl, {panel});
    CHECK(result.Flags() == HostFlagsInt);
    CHECK(result.Raw() == IntMinusOne);
    // The window is this case's own; the script objects merely refer to its handle.
    DestroyWindow(plain);
}

namespace {

// One call on the control and its expected answer: the value, or the text for strings
// (a text of "{\rtf" only asks for RTF).
struct Step {
    const char* name;
    std::vector<ScriptArg> args;
    uint16_t type;
    // Compared for every type but strings, whose steps put a 0 here that is not looked at.
    uintptr_t value;
    // Must be set for a string step, because Run builds a std::string from it without testing for
    // null.
    const char* text = nullptr;
};

// The steps share one object, so each starts from the document, caret and selection the last one
// left. Checks do not stop the run, and one wrong step can make those after it fail as well.
void Run(Script& script, HostObject* object, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        const std::string name = step.name;
        CAPTURE(name);
        const ScriptResult result = script.Call(step.name, object, step.args);
        CHECK(result.returned == 1);
        CHECK(result.results == 1);
        CHECK(result.Type() == step.type);
        CHECK(result.Flags() == BaseFlags(step.type));
        if (step.type != HostTypeString) {
            CHECK(result.Raw() == step.value);
        } else if (std::string(step.text) == "{\\rtf") {
            // A search from the end limited to position 0 is a prefix test: the RTF after the
            // opening group may vary.
            CHECK(result.Text().rfind("{\\rtf", 0) == 0);
        } else {
            CHECK(result.Text() == step.text);
        }
    }
}

ScriptArg I(LONG value) { return ScriptArg::Int(value); }
ScriptArg T(const char* text) { return ScriptArg::Text(text); }

}  // namespace

TEST_CASE("the action exports on a control answer what their commands did") {
    // doctest enters the case afresh for each subcase, so each one gets a new control and none
    // sees another's text or formats.
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    constexpr uint16_t Int = HostTypeInt, Long = HostTypeLong, Text = HostTypeString, Bool = HostTypeBoolean;

    // Lines and columns count from 1 and both ends are included: 1,7 to 1,11 selects the 5
    // characters of "world". A line break counts as two characters, so the first paste answers 11
    // + 2 + 11 = 24, and selecting everything gives 25 with the closing mark.
    SUBCASE("editing, selection and the clipboard") {
        // The order is fixed, since each answer rests on the edits before it. Cutting "world"
        // leaves "Howdy " with the caret at column 7, and pasting restores the line. The search
        // for "second" finds "Second" whatever its case, and a further search answers 0. Selecting
        // that word takes its trailing space, 7 characters, so clearing it leaves "line".
        Run(script, object,
            {
                {"rtcPasteRTF", {T("{\\rtf1 Hello world\\par Second line}")}, Long, 24},
                {"rtcLineCount", {}, Int, 2},
                {"rtcSelectText", {I(1), I(1), I(1), I(5)}, Long, 5},
                {"rtcSelectedLength", {}, Long, 5},
                {"rtcSelectedText", {}, Text, 0, "Hello"},
                {"rtcSelectedStart", {}, Int, 6},  // the anchor: a selection extends from the caret
                {"rtcSelectedLine", {}, Long, 1},
                {"rtcCopyRTF", {}, Text, 0, "{\\rtf"},
                {"rtcCopy", {}, Long, 5},
                {"rtcReplaceText", {T("Howdy")}, Int, 5},
                {"rtcTextLine", {}, Text, 0, "Howdy world"},
                {"rtcCanUndo", {}, Bool, 1},
                {"rtcSelectText", {I(1), I(7), I(1), I(11)}, Long, 5},
                {"rtcCut", {}, Long, 5},
                {"rtcTextLine", {}, Text, 0, "Howdy "},
                {"rtcLineLength", {}, Int, 6},
                {"rtcSelectedColumn", {}, Long, 7},
                {"rtcPaste", {}, Int, 5},
                {"rtcTextLine", {}, Text, 0, "Howdy world"},
                {"rtcSelectTextLine", {}, Int, 11},
                // The document's length counts its closing paragraph mark.
                {"rtcSelectTextAll", {}, Long, 25},
                {"rtcFind", {T("second"), I(1), I(1), I(0), I(0)}, Int, 6},
                {"rtcSelectedLine", {}, Long, 2},
                {"rtcFindNext", {}, Int, 0},
                {"rtcSelectText", {I(2), I(1), I(0), I(0)}, Long, 1},
                {"rtcSelectTextWord", {}, Int, 7},
                {"rtcClear", {}, Long, 7},
                {"rtcTextLine", {}, Text, 0, "line"},
                {"rtcPageCount", {}, Int, 1},
                {"rtcSelectedPage", {}, Long, 1},
            });
        // Starting from -1, which no check below expects, shows up a reference that the call did
        // not write.
        LONG refs[4] = {-1, -1, -1, -1};
        // The end lies before the start, at column 3 against 9, to show that the position keeps
        // the given direction and does not sort the two ends.
        script.Call("rtcSelectText", object, {I(1), I(9), I(1), I(3)});
        ScriptResult result = script.Call("rtcPosition", object,
                                          {ScriptArg::Ref(&refs[0]), ScriptArg::Ref(&refs[1]),
                                           ScriptArg::Ref(&refs[2]), ScriptArg::Ref(&refs[3])});
        CHECK(result.Type() == HostTypeBand);
        CHECK(result.Raw() == 0);
        // From the selection's anchor to its caret: characters 3 to 9, selected forward
        // from the caret.
        CHECK(refs[0] == 1);
        CHECK(refs[1] == 9);
        CHECK(refs[2] == 1);
        CHECK(refs[3] == 3);

        // Takes back the last edit, the clearing of "Second "; the selections made since do not
        // count as edits. The exact answer is left open, and the text below proves the undo.
        result = script.Call("rtcUndo", object);
        CHECK(result.Type() == HostTypeInt);
        CHECK(result.Raw() != IntMinusOne);
        script.Call("rtcSelectText", object, {I(2), I(1), I(0), I(0)});
        CHECK(script.Call("rtcTextLine", object).Text() == "Second line");
    }

    SUBCASE("formats of the caret's paragraph and characters") {
        script.Call("rtcPasteRTF", object, {T("{\\rtf1 Hello world}")});
        // The character formats below need characters to act on, here "Hello".
        script.Call("rtcSelectText", object, {I(1), I(1), I(1), I(5)});
        // Setting 7 is not a known one: writing it still answers 1, but it reads back as 0 and
        // settings 0 and 2 keep 500 and 250. The text style getter does not number styles by the
        // setter's argument positions: the first and fifth arguments are on, yet indexes 0 and 1
        // read true.
        Run(script, object,
            {
                {"rtcSetAlignment", {I(1)}, Int, 1},
                {"rtcGetAlignment", {}, HostTypeAlignment, 1},
                {"rtcSetAlignment", {I(2)}, Int, 1},
                {"rtcGetAlignment", {}, HostTypeAlignment, 2},
                {"rtcSetSpacing", {I(2)}, Int, 1},
                {"rtcGetSpacing", {}, HostTypeSpacing, 2},
                {"rtcSetParagraphSetting", {I(0), I(500)}, Int, 1},
                {"rtcGetParagraphSetting", {I(0)}, Long, 500},
                {"rtcSetParagraphSetting", {I(2), I(250)}, Int, 1},
                {"rtcGetParagraphSetting", {I(2)}, Long, 250},
                {"rtcGetParagraphSetting", {I(7)}, Long, 0},
                {"rtcSetParagraphSetting", {I(7), I(1)}, Int, 1},
                {"rtcGetParagraphSetting", {I(0)}, Long, 500},
                {"rtcGetParagraphSetting", {I(2)}, Long, 250},
                {"rtcSetTextColor", {I(0x0000FF)}, Int, 1},
                {"rtcGetTextColor", {}, Long, 0x0000FF},
                {"rtcSetTextStyle", {I(1), I(0), I(0), I(0), I(1), I(0)}, Int, 1},
                {"rtcGetText", {I(0)}, Bool, 1},
                {"rtcGetText", {I(1)}, Bool, 1},
                {"rtcGetText", {I(5)}, Bool, 0},
                {"rtcGetText", {I(9)}, Bool, 0},
            });
    }

    SUBCASE("input fields by name") {
        script.Call("rtcPasteRTF", object, {T("{\\rtf1 Dear }")});
        // Deleting fails with -1 while the caret is in no field. Locating with an unknown name or
        // with index 9 still answers "city", the one field there is, so the delete after it
        // succeeds. It removes the field with its data "Kessel", leaving "Dear ". Asking for the
        // data of an unknown field gives an empty text, not an error.
        Run(script, object,
            {
                {"rtcInputFieldDeleteCurrent", {}, Int, IntMinusOne},
                {"rtcInputFieldInsert", {T("city")}, Int, 1},
                {"rtcInputFieldLocate", {I(0)}, Text, 0, "city"},
                {"rtcInputFieldCurrentName", {}, Text, 0, "city"},
                {"rtcInputFieldChangeData", {T("city"), T("Kessel")}, Int, 1},
                {"rtcInputFieldGetData", {T("city")}, Text, 0, "Kessel"},
                {"rtcInputFieldGetData", {T("town")}, Text, 0, ""},
                {"rtcInputFieldLocate", {I(1), T("town")}, Text, 0, "city"},
                {"rtcInputFieldLocate", {I(9)}, Text, 0, "city"},
                {"rtcInputFieldDeleteCurrent", {}, Int, 1},
                {"rtcInputFieldCurrentName", {}, Text, 0, ""},
                {"rtcTextLine", {}, Text, 0, "Dear "},
            });
    }

    SUBCASE("files and pictures") {
        const std::string text = OutputPath("answers.txt");
        const std::string rtf = OutputPath("answers.rtf");
        const std::string bmp = OutputPath("answers.bmp");
        const std::vector<uint8_t> picture = MakeBmp({});
        // Binary mode keeps bytes equal to a line feed from being expanded. The temporary stream
        // closes at the end of the statement, so the picture is complete on disk before it is
        // inserted.
        std::ofstream(bmp, std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()),
                   static_cast<std::streamsize>(picture.size()));
        script.Call("rtcPasteRTF", object, {T("{\\rtf1 Filed away}")});
        // Success is not one value for all: saving and inserting a document answer 1, inserting a
        // picture answers 0. After the text file is inserted, the whole document counts 11, the 10
        // characters of "Filed away" and the closing mark, so it replaced the old content and did
        // not add to it.
        Run(script, object,
            {
                {"rtcSaveDocument", {T(text.c_str()), I(0)}, Int, 1},
                {"rtcSaveDocument", {T(rtf.c_str())}, Int, 1},
                {"rtcSaveDocument", {T("")}, Int, IntMinusOne},
                {"rtcInsertDocument", {T(text.c_str()), I(1), I(0)}, Int, 1},
                {"rtcSelectTextAll", {}, Long, 11},
                {"rtcInsertDocument", {T(rtf.c_str()), I(1)}, Int, 1},
                {"rtcTextLine", {}, Text, 0, "Filed away"},
                {"rtcInsertDocument", {T(OutputPath("none.rtf").c_str()), I(1)}, Int, IntMinusOne},
                {"rtcInsertPicture", {T(bmp.c_str())}, Int, 0},
                {"rtcInsertPicture", {T(OutputPath("none.bmp").c_str())}, Int, IntMinusOne},
            });
        std::ifstream saved(text);
        std::string first;
        std::getline(saved, first);
        // A prefix test, so characters after the text on the saved line do not matter.
        CHECK(first.rfind("Filed away", 0) == 0);
    }

    SUBCASE("view, scrolling and rows") {
        script.Call("rtcPasteRTF", object, {T("{\\rtf1 one\\par two\\par three}")});
        // The row exports answer -1 because nothing in this subcase binds the control to report
        // rows; the three paragraphs are not rows. Printing accepts a null text argument and still
        // answers 1.
        Run(script, object,
            {
                {"rtcPreview", {I(1)}, Int, 1},
                {"rtcIsPreview", {}, Bool, 1},
                {"rtcPreview", {I(0)}, Int, 1},
                {"rtcIsPreview", {}, Bool, 0},
                {"rtcShowHeadFoot", {I(0)}, Int, 1},
                {"rtcScroll", {I(2)}, Int, 1},
                {"rtcScroll", {I(-2)}, Int, 1},
                {"rtcScrollNextPage", {}, Long, 1},
                {"rtcScrollPriorPage", {}, Long, 1},
                {"rtcScrollNextRow", {}, Long, LongMinusOne},
                {"rtcScrollPriorRow", {}, Long, LongMinusOne},
                {"rtcScrollToRow", {I(1)}, Int, IntMinusOne},
                {"rtcPrint", {I(1), ScriptArg::NullText(), I(1), I(0)}, Int, 1},
            });
    }
}

namespace {

// A property export pair, a value to set through it, and the value read back.
struct PropertyCase {
    const char* name;
    uint16_t type;
    // The index under which the object keeps the value while it has no window. The numbers differ
    // from case to case, so one object can serve the whole table.
    int field;  // instance field of an object without a window; -1 for none
    LONG set;
    // Separate from the value set because the two can differ: HeaderFooter is set to 1 and still
    // reads 0.
    uintptr_t got;
    // A non-null text also marks the case as a string property: it selects the argument's kind and
    // how the answer is compared, and the two numbers are then ignored.
    const char* text = nullptr;  // string properties: the text set, and the text read back
    const char* gotText = nullptr;
};

std::vector<PropertyCase> PropertyCases() {
    constexpr uint16_t Bool = HostTypeBoolean, Int = HostTypeInt, Long = HostTypeLong, Text = HostTypeString;
    // Order matters. InputFieldBackColor comes before InputFieldsVisible because setting the
    // colour makes the fields visible again; the checks after the loop count on the 0 that the
    // second one leaves. Pointer reads back in capitals, so its two texts differ.
    return {
        {"BackColor", Long, 14, 0x00EEDDCC, 0x00EEDDCC},
        {"DocumentName", Text, 34, 0, 0, "Letter of May", "Letter of May"},
        {"HeaderFooter", Bool, 27, 1, 0},  // fixed at creation: this control has none
        {"HScrollBar", Bool, 12, 1, 1},
        {"InputFieldBackColor", Long, 21, 0x00AABBCC, 0x00AABBCC},
        {"InputFieldsVisible", Bool, 22, 0, 0},
        {"InputFieldNamesVisible", Bool, 23, 1, 1},
        {"MarginBottom", Long, 33, 700, 700},
        {"MarginLeft", Long, 30, 600, 600},
        {"MarginRight", Long, 32, 500, 500},
        {"MarginTop", Long, 31, 400, 400},
        {"Modified", Bool, 15, 1, 1},
        {"PictureFrame", Bool, 17, 1, 1},
        {"Pointer", Text, 11, 0, 0, "cross!", "CROSS!"},
        {"PopMenu", Bool, 28, 1, 1},
        {"DisplayOnly", Bool, 35, 1, 1},
        {"ReturnsVisible", Bool, 18, 1, 1},
        {"RulerBar", Bool, 24, 1, 1},
        {"SpacesVisible", Bool, 19, 1, 1},
        {"TabBar", Bool, 25, 1, 1},
        {"TabsVisible", Bool, 20, 1, 1},
        {"ToolBar", Bool, 26, 1, 1},
        {"UndoDepth", Int, 29, 7, 7},
        {"Unit", Int, -1, RTC_UNIT_MM, RTC_UNIT_MM},
        {"VScrollBar", Bool, 13, 0, 0},
        {"WordWrap", Bool, 16, 0, 0},
    };
}

}  // namespace

TEST_CASE("every property export sets and reads its property, and keeps it in the object before") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    HostObject* noWindow = script.Object(nullptr);
    for (const PropertyCase& c : PropertyCases()) {
        // The export names are put together from the property's name: "BackColor" gives
        // rtc_attrBackColorGet and rtc_attrBackColorSet.
        const std::string get = std::string("rtc_attr") + c.name + "Get";
        const std::string set = std::string("rtc_attr") + c.name + "Set";
        CAPTURE(set);
        const ScriptArg value = c.text ? ScriptArg::Text(c.text) : ScriptArg::Int(c.set);

        // A property setter reports success with an int 0, where the action exports that set
        // something answer 1.
        ScriptResult result = script.Call(set.c_str(), object, {value});
        CHECK(result.returned == 1);
        CHECK(result.results == 1);
        CHECK(result.Type() == HostTypeInt);
        CHECK(result.Flags() == HostFlagsInt);
        CHECK(result.Raw() == 0);

        result = script.Call(get.c_str(), object);
        CHECK(result.Type() == c.type);
        CHECK(result.Flags() == BaseFlags(c.type));
        if (c.text)
            CHECK(result.Text() == c.gotText);
        else
            CHECK(result.Raw() == c.got);

        // A null argument changes nothing; a null object reads nothing.
        result = script.Call(set.c_str(), object, {c.text ? ScriptArg::NullText() : ScriptArg::Null()});
        // The null argument yields -1 and makes the answer itself null.
        CHECK(result.Raw() == IntMinusOne);
        CHECK(result.Flags() == (HostFlagsInt | HostNullFlag));
        // A null object reads as a null answer with raw 0, also for the numeric types, and not as
        // the -1 that many action exports give.
        result = script.Call(get.c_str(), object, {}, true);
        CHECK(result.Type() == c.type);
        CHECK(result.Flags() == (BaseFlags(c.type) | HostNullFlag));
        CHECK(result.Raw() == 0);

        // Without a window there is no control to set, so the value goes into the object's
        // instance field.
        result = script.Call(set.c_str(), noWindow, {value});
        CHECK(result.returned == 1);
        // Unit has no such field, so its setter has nowhere to keep the value and answers -1.
        if (c.field < 0) {
            CHECK(result.results == 1);
            CHECK(result.Raw() == IntMinusOne);
        } else {
            // When the value was stored, the call still returns 1 but leaves no result, unlike the
            // same setter on a control.
            CHECK(result.results == 0);
            if (c.text)
                CHECK(std::string(HostScriptObjectFieldString(noWindow, c.field)) == c.text);
            else
                CHECK(HostScriptObjectFieldLong(noWindow, c.field) == c.set);
        }
        // The getter does not read the instance field back: it answers 0, without the null flag,
        // even though the setter has just stored a value there.
        result = script.Call(get.c_str(), noWindow);
        CHECK(result.Raw() == 0);
        CHECK(result.Flags() == BaseFlags(c.type));
    }
    // What the setters changed beyond their own value.
    CHECK(control.Child(RTC_ID_RULER) != nullptr);
    CHECK(control.Child(RTC_ID_TABBAR) != nullptr);
    CHECK(control.Child(RTC_ID_ICONBAR) != nullptr);
    // The scroll bars are styles of the engine's window and not of the control's: the loop turned
    // the horizontal one on and the vertical one off.
    const LONG_PTR style = GetWindowLongPtrA(control.Engine(), GWL_STYLE);
    CHECK((style & WS_HSCROLL) != 0);
    CHECK((style & WS_VSCROLL) == 0);
    CHECK(script.Call("rtc_attrInputFieldsVisibleGet", object).Raw() == 0);
    // Setting the field colour also shows the fields: the visible property goes from the loop's 0
    // to 1 with no call to its own setter.
    script.Call("rtc_attrInputFieldBackColorSet", object, {ScriptArg::Int(0x00123456)});
    CHECK(script.Call("rtc_attrInputFieldsVisibleGet", object).Raw() == 1);
}
