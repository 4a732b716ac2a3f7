// The script exports through the host's call frame: typed results and their flags,
// null objects and arguments, objects without windows, and refused file access.
#include <doctest/doctest.h>

#include <windows.h>

#include <kvrtc/control.h>
#include <kvrtc/host_records.h>

#include <fstream>
#include <string>

#include "control/hosted_control.h"
#include "control/property_helpers.h"
#include "kvvm70/kvvm70.h"
#include "support/library.h"
#include "support/test_output.h"

using namespace kvrtc::test;

TEST_CASE("every script export is exported under its plain name") {
    LoadedLibrary library;
    REQUIRE(library);
    const char* actions[] = {"rtcCut",
                             "rtcCopy",
                             "rtcClear",
                             "rtcPaste",
                             "rtcCopyRTF",
                             "rtcPasteRTF",
                             "rtcReplaceText",
                             "rtcUndo",
                             "rtcCanUndo",
                             "rtcFind",
                             "rtcFindNext",
                             "rtcSelectText",
                             "rtcSelectTextAll",
                             "rtcSelectTextLine",
                             "rtcSelectTextWord",
                             "rtcSelectedLength",
                             "rtcSelectedText",
                             "rtcSelectedStart",
                             "rtcSelectedColumn",
                             "rtcSelectedLine",
                             "rtcSelectedPage",
                             "rtcPosition",
                             "rtcTextLine",
                             "rtcLineCount",
                             "rtcLineLength",
                             "rtcPageCount",
                             "rtcGetAlignment",
                             "rtcSetAlignment",
                             "rtcGetSpacing",
                             "rtcSetSpacing",
                             "rtcGetParagraphSetting",
                             "rtcSetParagraphSetting",
                             "rtcGetTextColor",
                             "rtcSetTextColor",
                             "rtcGetText",
                             "rtcSetTextStyle",
                             "rtcInputFieldInsert",
                             "rtcInputFieldDeleteCurrent",
                             "rtcInputFieldCurrentName",
                             "rtcInputFieldLocate",
                             "rtcInputFieldGetData",
                             "rtcInputFieldChangeData",
                             "rtcInsertDocument",
                             "rtcSaveDocument",
                             "rtcInsertPicture",
                             "rtcPreview",
                             "rtcIsPreview",
                             "rtcShowHeadFoot",
                             "rtcPrint",
                             "rtcScroll",
                             "rtcScrollNextPage",
                             "rtcScrollPriorPage",
                             "rtcScrollNextRow",
                             "rtcScrollPriorRow",
                             "rtcScrollToRow",
                             "rtcrpShareData",
                             "RTC_WndProc"};
    for (const char* name : actions) {
        CAPTURE(name);
        CHECK(bool(GetProcAddress(library.Handle(), name)));
    }
    const char* properties[] = {"BackColor",
                                "DocumentName",
                                "HeaderFooter",
                                "HScrollBar",
                                "InputFieldBackColor",
                                "InputFieldsVisible",
                                "InputFieldNamesVisible",
                                "MarginBottom",
                                "MarginLeft",
                                "MarginRight",
                                "MarginTop",
                                "Modified",
                                "PictureFrame",
                                "Pointer",
                                "PopMenu",
                                "DisplayOnly",
                                "ReturnsVisible",
                                "RulerBar",
                                "SpacesVisible",
                                "TabBar",
                                "TabsVisible",
                                "ToolBar",
                                "UndoDepth",
                                "Unit",
                                "VScrollBar",
                                "WordWrap"};
    for (const char* name : properties) {
        for (const char* side : {"Get", "Set"}) {
            const std::string exportName = std::string("rtc_attr") + name + side;
            CAPTURE(exportName);
            CHECK(bool(GetProcAddress(library.Handle(), exportName.c_str())));
        }
    }
}

TEST_CASE("a null object gives the failure value of the result's kind, flagged null") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    struct Case {
        const char* name;
        uint16_t type;
        uint16_t flags;
        uintptr_t value;
    };
    const Case cases[] = {
        {"rtcLineCount", HostTypeInt, 0x0501, 0xFFFF},
        {"rtcSelectedLength", HostTypeLong, 0x1D01, 0xFFFFFFFF},
        {"rtcSelectedText", HostTypeString, 0x0D01, 0},
        {"rtcIsPreview", HostTypeBoolean, 0x0501, 0},
        {"rtcGetAlignment", HostTypeAlignment, 0x0503, 0xFFFF},
        {"rtcGetSpacing", HostTypeSpacing, 0x0503, 0xFFFF},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const ScriptResult result = script.Call(c.name, object, {}, true);
        CHECK(result.returned == 1);
        CHECK(result.results == 1);
        CHECK(result.Type() == c.type);
        CHECK(result.Flags() == c.flags);
        CHECK(result.Raw() == c.value);
    }
}

TEST_CASE("without a window or without a control the exports run no command") {
    Script script;
    HostObject* noWindow = script.Object(nullptr);
    ScriptResult result = script.Call("rtcLineCount", noWindow);
    CHECK(result.Flags() == HostFlagsInt);
    CHECK(result.Raw() == 0xFFFF);

    HWND plain =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HostObject* notControl = script.Object(plain);
    result = script.Call("rtcCut", notControl);
    CHECK(result.Type() == HostTypeBoolean);
    CHECK(result.Flags() == HostFlagsInt);
    CHECK(result.Raw() == 0);
    result = script.Call("rtcPasteRTF", notControl, {ScriptArg::Text("{\\rtf1 x}")});
    CHECK(result.Type() == HostTypeLong);
    CHECK(result.Raw() == 0);
    result = script.Call("rtcInsertDocument", notControl, {ScriptArg::Text("x.rtf"), ScriptArg::Int(0)});
    CHECK(result.Type() == HostTypeInt);
    CHECK(result.Raw() == 0);
    DestroyWindow(plain);
}

TEST_CASE("an export finds the control behind an object whose own window is none") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HWND plain =
        CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HostObject* object = script.Object(plain);
    HostScriptObjectSetInner(object, control.Handle());
    const ScriptResult result = script.Call("rtcCopyRTF", object);
    CHECK(result.Type() == HostTypeString);
    REQUIRE(result.Raw() != 0);
    CHECK(result.Text().empty());  // an empty text, not none
    DestroyWindow(plain);
}

TEST_CASE("file exports refuse to run in a session that forbids file access") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    script.ForbidFileAccess(true);
    for (const char* name : {"rtcInsertDocument", "rtcSaveDocument", "rtcInsertPicture"}) {
        CAPTURE(name);
        const ScriptResult result =
            script.Call(name, object, {ScriptArg::Text("c:\\x.rtf"), ScriptArg::Int(1)});
        CHECK(result.returned == -1);
        CHECK(result.results == 0);
        CHECK(script.LastError() == HostErrorFileAccess);
        CHECK(script.ArgsFetched() == 0);
    }
}

TEST_CASE("without a type, the insert export reads TXT files as text and every other name as RTF") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    CreateDirectoryA(OutputPath("old.txt").c_str(), nullptr);
    struct Case {
        const char* name;
        const char* text;  // what the document then holds
    };
    const Case cases[] = {
        {"plain.TXT", "{\\rtf1 x}"},
        {"letter.doc", "x"},
        {"readme", "x"},
        {"old.txt\\letter", "x"},  // a dot in a folder's name does not count
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const std::string path = OutputPath(c.name);
        std::ofstream(path, std::ios::binary) << "{\\rtf1 x}";
        const ScriptResult result =
            script.Call("rtcInsertDocument", object, {ScriptArg::Text(path.c_str()), ScriptArg::Int(1)});
        CHECK(result.Raw() == 1);
        script.Call("rtcSelectTextAll", object);
        CHECK(script.Call("rtcSelectedText", object).Text() == c.text);
    }
}

TEST_CASE("string arguments go back to the host's heap on every path") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());
    HostHeap* heap = script.Context()->stringHeap;
    const int before = HostHeapBlockCount(heap);
    script.Call("rtcFind", object,
                {ScriptArg::Text("needle"), ScriptArg::Int(1), ScriptArg::Int(0), ScriptArg::Int(0),
                 ScriptArg::Int(0)});
    script.Call("rtcReplaceText", object, {ScriptArg::Text("x")}, true);
    script.Call("rtcInputFieldChangeData", object, {ScriptArg::Text("name"), ScriptArg::Text("data")});
    script.Call("rtcPrint", object,
                {ScriptArg::Int(1), ScriptArg::Text("1-3"), ScriptArg::Int(1), ScriptArg::Int(0)});
    CHECK(HostHeapBlockCount(heap) == before);
}

TEST_CASE("exports with their own rules for arguments") {
    HostedControl control;
    REQUIRE(control);
    Script script;
    HostObject* object = script.Object(control.Handle());

    ScriptResult result = script.Call("rtcGetText", object, {ScriptArg::Int(9)});
    CHECK(result.Type() == HostTypeBoolean);
    CHECK(result.Flags() == HostFlagsInt);
    CHECK(result.Raw() == 0);
    result = script.Call("rtcGetText", object, {ScriptArg::Null()});
    CHECK(result.Flags() == HostFlagsInt);  // only the object's flag counts

    result = script.Call("rtcPasteRTF", object, {ScriptArg::Text("{\\rtf1 x}"), ScriptArg::Int(5)});
    CHECK(result.Raw() == 0);

    result = script.Call("rtcSelectText", object,
                         {ScriptArg::Int(1), ScriptArg::Int(1), ScriptArg::Int(0), ScriptArg::Int(4)});
    CHECK(result.Raw() == 0xFFFFFFFF);

    result = script.Call("rtcSetAlignment", object, {ScriptArg::Int(4)});
    CHECK(result.Raw() == 0xFFFF);
    result = script.Call("rtcSetSpacing", object, {ScriptArg::Int(3)});
    CHECK(result.Raw() == 0xFFFF);

    LONG line = -1, column = -1;
    result = script.Call("rtcPosition", object, {ScriptArg::Ref(&line), ScriptArg::Ref(&column)});
    CHECK(result.Type() == HostTypeBand);
    CHECK(result.Raw() == 0);
    CHECK(line == 1);
    CHECK(column == 1);

    result = script.Call("rtcInputFieldGetData", object, {ScriptArg::Text("unknown")});
    CHECK(result.Text().empty());
    result =
        script.Call("rtcInputFieldChangeData", object, {ScriptArg::Text("unknown"), ScriptArg::Text("x")});
    CHECK(result.Raw() == 0xFFFF);
}

TEST_CASE("property exports: set before the window exists, null arguments, margins by side") {
    Script script;
    HostObject* later = script.Object(nullptr);
    ScriptResult result = script.Call("rtc_attrMarginLeftSet", later, {ScriptArg::Int(750)});
    CHECK(result.returned == 1);
    CHECK(result.results == 0);
    CHECK(HostScriptObjectFieldLong(later, 30) == 750);
    result = script.Call("rtc_attrPointerSet", later, {ScriptArg::Text("BEAM!")});
    CHECK(std::string(HostScriptObjectFieldString(later, 11)) == "BEAM!");
    result = script.Call("rtc_attrUnitSet", later, {ScriptArg::Int(2540)});
    CHECK(result.results == 1);
    CHECK(result.Raw() == 0xFFFF);
    CHECK(result.Flags() == HostFlagsInt);

    HostedControl control;
    REQUIRE(control);
    HostObject* object = script.Object(control.Handle());
    result = script.Call("rtc_attrTabsVisibleSet", object, {ScriptArg::Null()});
    CHECK(result.Raw() == 0xFFFF);
    CHECK(result.Flags() == (HostFlagsInt | HostNullFlag));

    script.Call("rtc_attrMarginLeftSet", object, {ScriptArg::Int(300)});
    script.Call("rtc_attrMarginRightSet", object, {ScriptArg::Int(500)});
    result = script.Call("rtc_attrMarginLeftGet", object);
    CHECK(result.Type() == HostTypeLong);
    CHECK(result.Raw() == 300);
    result = script.Call("rtc_attrMarginRightGet", object);
    CHECK(result.Raw() == 500);

    result = script.Call("rtc_attrHeaderFooterSet", object, {ScriptArg::Int(1)});
    CHECK(result.Raw() == 0);
    result = script.Call("rtc_attrHeaderFooterGet", object);
    CHECK(result.Raw() == 0);

    SUBCASE("string properties are cut to 255 characters") {
        const std::string name(400, 'd');
        script.Call("rtc_attrDocumentNameSet", object, {ScriptArg::Text(name.c_str())});
        result = script.Call("rtc_attrDocumentNameGet", object);
        CHECK(result.Text() == std::string(255, 'd'));
        script.Call("rtc_attrPointerSet", object, {ScriptArg::Text("hourglass!")});
        result = script.Call("rtc_attrPointerGet", object);
        CHECK(result.Text() == "HOURGLASS!");
    }
}

TEST_CASE("host colour values: system colour bits in a fixed order, else the low 24 bits") {
    using kvrtc::control::RTC_TranslateColor;
    CHECK(RTC_TranslateColor((1 << 30) | (1 << 27) | 5) == GetSysColor(COLOR_WINDOW));
    CHECK(RTC_TranslateColor((1 << 27) | 5) == GetSysColor(5));
    CHECK(RTC_TranslateColor((1 << 28) | (1 << 25)) == GetSysColor(COLOR_WINDOWTEXT));
    CHECK(RTC_TranslateColor(1 << 26) == GetSysColor(COLOR_BTNFACE));
    CHECK(RTC_TranslateColor(0x00123456) == 0x00123456u);
    CHECK(RTC_TranslateColor(0x01123456) == 0x00123456u);
}
