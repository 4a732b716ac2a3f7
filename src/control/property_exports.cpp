// The script's property exports, rtc_attr<Name>Get and rtc_attr<Name>Set: one table
// row per property, around its property helper.
#include "control/export_frame.h"
#include "control/property_helpers.h"
#include "kvvm70/kvvm70.h"

using namespace kvrtc::control;

namespace {

// Decides which call fetches the value, which field setter stores it and how the result is
// returned.
enum class PropKind { Bool, Int, Long, String };

// A row takes one of three routes: helper for numbers and flags, text for strings, and side, with
// both pointers null, for margins.
struct PropertyRow {
    PropKind kind;
    int field;  // instance field of the host object; NoField for none
    PropHelper helper;
    PropTextHelper text;
    int16_t side;  // margins: the side, with the helper left empty
};

constexpr int NoField = -1;

ResultKind ResultOf(PropKind kind) {
    switch (kind) {
        case PropKind::Bool:
            return ResultKind::Boolean;
        case PropKind::Int:
            return ResultKind::Int;
        case PropKind::Long:
            return ResultKind::Long;
        case PropKind::String:
            return ResultKind::String;
    }
    return ResultKind::Int;
}

// A null helper means a margin, so string rows must be sorted out by kind before this call: theirs
// is null too, and side 0 would make RTC_PropMargin do nothing.
int CallHelper(const PropertyRow& row, HWND window, LONG* value, int set) {
    if (row.helper) return row.helper(window, value, set);
    return RTC_PropMargin(window, value, row.side, set);
}

// Without a control window, or for a null object, the result is 0, or a null text pointer for a
// string. A value that PropSet left in an instance field is not read back here.
int PropGet(HostCallContext* context, int count, const PropertyRow& row) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    uintptr_t value = 0;
    if (call.Window() && !call.ObjectNull()) {
        if (row.kind == PropKind::String) {
            char* text = call.NewResultText(PropTextSize - 1);
            if (text) row.text(call.Window(), text, 0);
            value = reinterpret_cast<uintptr_t>(text);
        } else {
            // Stays 0 if the helper finds no control, as its answer is not looked at.
            LONG number = 0;
            CallHelper(row, call.Window(), &number, 0);
            value = static_cast<uintptr_t>(number);
        }
    }
    call.Return(ResultOf(row.kind), value, call.ObjectNull());
    return ExportHandled;
}

// Fetches the value before testing the window, because both routes need it: the field store while
// there is no control, and the helper call afterwards.
int PropSet(HostCallContext* context, int count, const PropertyRow& row) {
    ExportCall call(context, count);
    call.FetchThis();
    call.FetchWindow();
    LONG number = 0;
    char* text = nullptr;
    switch (row.kind) {
        case PropKind::Bool:
            number = call.Int();
            break;
        case PropKind::Int:
            number = call.Number();
            break;
        case PropKind::Long:
            number = call.Long();
            break;
        case PropKind::String:
            text = call.String();
            break;
    }
    if (!call.Window()) {
        // Before the control exists the value waits in the object's instance data.
        if (row.field == NoField) {
            // A property with no field has nowhere to wait, so the script gets -1. Unit is the one
            // row like that.
            call.Return(ResultKind::Int, static_cast<uintptr_t>(-1), call.AnyNull());
            return ExportHandled;
        }
        if (row.kind == PropKind::String)
            HostSetFieldString(call.Session(), call.ThisObject(), row.field, text);
        else if (row.kind == PropKind::Long)
            HostSetFieldLong(call.Session(), call.ThisObject(), row.field, number);
        else
            HostSetFieldInt(call.Session(), call.ThisObject(), row.field, static_cast<int>(number));
        return ExportHandled;
    }
    // With a live control, a null among the fetched values is refused with -1 before a helper
    // runs.
    if (call.AnyNull()) {
        call.Return(ResultKind::Int, static_cast<uintptr_t>(-1), true);
        return ExportHandled;
    }
    const int answer = row.kind == PropKind::String ? row.text(call.Window(), text, 1)
                                                    : CallHelper(row, call.Window(), &number, 1);
    // The result tells whether the set worked, so it is Int for every kind of property. Widening a
    // signed value keeps the sign, so -1 from a helper that found no control still reads as -1.
    call.Return(ResultKind::Int, static_cast<uintptr_t>(static_cast<LONG>(answer)));
    return ExportHandled;
}

// The three builders leave the unused members empty, which CallHelper relies on to tell a margin
// row from the others.
constexpr PropertyRow Row(PropKind kind, int field, PropHelper helper) {
    return {kind, field, helper, nullptr, 0};
}
constexpr PropertyRow TextRow(int field, PropTextHelper helper) {
    return {PropKind::String, field, nullptr, helper, 0};
}
constexpr PropertyRow MarginRow(int field, int16_t side) {
    return {PropKind::Long, field, nullptr, nullptr, side};
}

// The numbers address fields in the host object's instance data. No two rows share one, and a
// wrong number would overwrite another property's waiting value.
constexpr PropertyRow BackColor = Row(PropKind::Long, 14, RTC_PropBackColor);
constexpr PropertyRow DocumentName = TextRow(34, RTC_PropDocumentName);
// A set is kept only before the control exists, through field 27: on a live control
// RTC_PropHeaderFooter ignores it and still answers 0.
constexpr PropertyRow HeaderFooter = Row(PropKind::Bool, 27, RTC_PropHeaderFooter);
constexpr PropertyRow HScrollBar = Row(PropKind::Bool, 12, RTC_PropHScrollBar);
constexpr PropertyRow InputFieldBackColor = Row(PropKind::Long, 21, RTC_PropInputFieldBackColor);
constexpr PropertyRow InputFieldsVisible = Row(PropKind::Bool, 22, RTC_PropInputFieldsVisible);
constexpr PropertyRow InputFieldNamesVisible = Row(PropKind::Bool, 23, RTC_PropInputFieldNamesVisible);
// Sides are 1 right, 2 left, 3 top and 4 bottom, the index order of MarginOffsets in the property
// helpers.
constexpr PropertyRow MarginBottom = MarginRow(33, 4);
constexpr PropertyRow MarginLeft = MarginRow(30, 2);
constexpr PropertyRow MarginRight = MarginRow(32, 1);
constexpr PropertyRow MarginTop = MarginRow(31, 3);
constexpr PropertyRow Modified = Row(PropKind::Bool, 15, RTC_PropModified);
constexpr PropertyRow PictureFrame = Row(PropKind::Bool, 17, RTC_PropPictureFrame);
constexpr PropertyRow Pointer = TextRow(11, RTC_PropPointer);
constexpr PropertyRow PopMenu = Row(PropKind::Bool, 28, RTC_PropPopMenu);
constexpr PropertyRow DisplayOnly = Row(PropKind::Bool, 35, RTC_PropDisplayOnly);
constexpr PropertyRow ReturnsVisible = Row(PropKind::Bool, 18, RTC_PropReturnsVisible);
constexpr PropertyRow RulerBar = Row(PropKind::Bool, 24, RTC_PropRulerBar);
constexpr PropertyRow SpacesVisible = Row(PropKind::Bool, 19, RTC_PropSpacesVisible);
constexpr PropertyRow TabBar = Row(PropKind::Bool, 25, RTC_PropTabBar);
constexpr PropertyRow TabsVisible = Row(PropKind::Bool, 20, RTC_PropTabsVisible);
constexpr PropertyRow ToolBar = Row(PropKind::Bool, 26, RTC_PropToolBar);
constexpr PropertyRow UndoDepth = Row(PropKind::Int, 29, RTC_PropUndoDepth);
constexpr PropertyRow Unit = Row(PropKind::Int, NoField, RTC_PropUnit);
constexpr PropertyRow VScrollBar = Row(PropKind::Bool, 13, RTC_PropVScrollBar);
constexpr PropertyRow WordWrap = Row(PropKind::Bool, 16, RTC_PropWordWrap);

}  // namespace

// Name serves both as the row constant and as part of the export name, so renaming a constant also
// renames what scripts call. HScrollBar, for example, gives rtc_attrHScrollBarGet and
// rtc_attrHScrollBarSet.
#define KVRTC_PROPERTY_EXPORTS(Name)                                                                     \
    extern "C" int WINAPI rtc_attr##Name##Get(HostCallContext* c, int n) { return PropGet(c, n, Name); } \
    extern "C" int WINAPI rtc_attr##Name##Set(HostCallContext* c, int n) { return PropSet(c, n, Name); }

// A new property needs its constant above and a line here; a constant without a line is not
// exported.
KVRTC_PROPERTY_EXPORTS(BackColor)
KVRTC_PROPERTY_EXPORTS(DocumentName)
KVRTC_PROPERTY_EXPORTS(HeaderFooter)
KVRTC_PROPERTY_EXPORTS(HScrollBar)
KVRTC_PROPERTY_EXPORTS(InputFieldBackColor)
KVRTC_PROPERTY_EXPORTS(InputFieldsVisible)
KVRTC_PROPERTY_EXPORTS(InputFieldNamesVisible)
KVRTC_PROPERTY_EXPORTS(MarginBottom)
KVRTC_PROPERTY_EXPORTS(MarginLeft)
KVRTC_PROPERTY_EXPORTS(MarginRight)
KVRTC_PROPERTY_EXPORTS(MarginTop)
KVRTC_PROPERTY_EXPORTS(Modified)
KVRTC_PROPERTY_EXPORTS(PictureFrame)
KVRTC_PROPERTY_EXPORTS(Pointer)
KVRTC_PROPERTY_EXPORTS(PopMenu)
KVRTC_PROPERTY_EXPORTS(DisplayOnly)
KVRTC_PROPERTY_EXPORTS(ReturnsVisible)
KVRTC_PROPERTY_EXPORTS(RulerBar)
KVRTC_PROPERTY_EXPORTS(SpacesVisible)
KVRTC_PROPERTY_EXPORTS(TabBar)
KVRTC_PROPERTY_EXPORTS(TabsVisible)
KVRTC_PROPERTY_EXPORTS(ToolBar)
KVRTC_PROPERTY_EXPORTS(UndoDepth)
KVRTC_PROPERTY_EXPORTS(Unit)
KVRTC_PROPERTY_EXPORTS(VScrollBar)
KVRTC_PROPERTY_EXPORTS(WordWrap)
