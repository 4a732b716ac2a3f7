// The Input Field page (a field bound to a column) and the Compute page (a computed
// field): name, data value, multi-line, fixed size with width and alignment, and for
// a compute its expression.
#include <kvrtc/control.h>
#include <kvrtc/engine_messages.h>
#include <kvrtc/painter.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "control/command_helpers.h"
#include "control/field_binding.h"
#include "control/page_decimal.h"
#include "control/property_sheets.h"
#include "kvvm70/kvvm70.h"
#include "property_page_ids.h"

namespace kvrtc::control {

namespace {

constexpr int DataValueLimit = 15999;  // what the engine takes as a field's text
// The limits count characters without the terminator, so each buffer below is one larger: a name
// field of 40 takes a 41-byte array, and GetDlgItemTextA cuts a 45-character name to its first 40.
constexpr int ExpressionLimit = 31999;
constexpr int ComputeNameLimit = 40;
// ApplyCompute takes an id below this as a compute that is still new, whose name must pass the
// painter's check. The value matches FirstFieldId in field_binding.h, so the two have to change
// together.
constexpr uint32_t FirstEngineFieldId = 10;
constexpr uint16_t NewComputeFlags = 0x24;
// What the engine answers for a field without a size. Cast straight to 16 bits it would become a
// width of 65535, so ReadFieldValues turns it into 0, which SendFieldLayout does not send.
constexpr LRESULT NoFieldSize = -1;
constexpr int WidthControls[] = {IDC_RTC_FIELDWIDTH, IDC_RTC_WIDTHLABEL, IDC_RTC_ALIGNMENT,
                                 IDC_RTC_ALIGNLABEL};

// Runs when the page opens and again at each click on the fixed size box. The width box is
// refilled from d.fieldWidth whenever the controls are shown.
void ShowWidthControls(HWND page, PropSheetData& d, bool show) {
    for (int id : WidthControls) ShowWindow(GetDlgItem(page, id), show ? SW_SHOW : SW_HIDE);
    if (!show) return;
    RTC_SetDlgItemDecimal(page, IDC_RTC_FIELDWIDTH, d.fieldWidth);
    EnableWindow(GetDlgItem(page, IDC_RTC_FIELDWIDTH), TRUE);
    HWND alignment = GetDlgItem(page, IDC_RTC_ALIGNMENT);
    EnableWindow(alignment, TRUE);
    // The list outlives hiding, so it is filled only while empty; otherwise each click would add
    // the two strings again. Right goes in first, and ApplyFlags relies on that order when it
    // reads index 0 as right-aligned.
    if (SendMessageA(alignment, CB_GETCOUNT, 0, 0) == 0)
        AddListStrings(d, alignment, {IDS_RTC_RIGHT, IDS_RTC_LEFT});
    SendMessageA(alignment, CB_SETCURSEL, (d.fieldFlags & FieldRightAligned) ? 0 : 1, 0);
}

// The check boxes that stand for a bit of the field's flags.
struct FlagBox {
    int box;
    uint16_t flag;
};
constexpr FlagBox FlagBoxes[] = {{IDC_RTC_FIXEDSIZE, FieldFixedSize}, {IDC_RTC_MULTILINE, FieldMultiLine}};

// Sets or clears one bit and leaves the others: 0x24 with 0x04 off gives 0x20. The operators work
// on int, hence the cast back.
uint16_t WithFlag(uint16_t flags, uint16_t flag, bool on) {
    return static_cast<uint16_t>(on ? flags | flag : flags & ~flag);
}

void InitSharedControls(HWND page, PropSheetData& d) {
    SetDlgItemTextA(page, IDC_RTC_FIELDNAME, d.fieldBareName ? d.fieldBareName : "");
    for (const FlagBox& box : FlagBoxes) SetChecked(page, box.box, (d.fieldFlags & box.flag) != 0);
    ShowWidthControls(page, d, (d.fieldFlags & FieldFixedSize) != 0);
}

// Needs a field id the engine knows, since the text is fetched by id. A null answer leaves the
// value empty, and no unlock is sent because nothing was locked.
void ShowDataValue(HWND page, PropSheetData& d) {
    std::string value;
    // The engine hands out its own text, locked until the unlock.
    if (const auto* text =
            reinterpret_cast<const char*>(SendMessageA(d.engine, VXM_IFLOCKSTRING, d.fieldId, 0))) {
        // The text is copied while the lock holds, as the pointer is the engine's. strnlen stops
        // at the limit even if no terminator comes before it.
        value.assign(text, strnlen(text, DataValueLimit));
        SendMessageA(d.engine, VXM_IFUNLOCKSTRING, d.fieldId, 0);
    }
    d.fieldData = SheetStrDup(d, value.c_str());
    SetDlgItemTextA(page, IDC_RTC_FIELDDATA, value.c_str());
    // ApplyInputField asks for this flag to tell typed text from the text just filled in, so it
    // has to be cleared after the box is set.
    SendDlgItemMessageA(page, IDC_RTC_FIELDDATA, EM_SETMODIFY, FALSE, 0);
}

void InitInputField(HWND page, PropSheetData& d) {
    InitSharedControls(page, d);
    EnableWindow(GetDlgItem(page, IDC_RTC_FIELDNAME), FALSE);
    if (d.runTime) {
        EnableWindow(GetDlgItem(page, IDC_RTC_FIELDDATA), (d.fieldFlags & FieldEditable) != 0);
        ShowDataValue(page, d);
    } else {
        EnableWindow(GetDlgItem(page, IDC_RTC_FIELDDATA), FALSE);
    }
}

// Only the fixed size box acts at once, because other controls appear or vanish with it. The
// multi-line box, the width and the alignment wait for ApplyFlags.
void FieldCommand(HWND page, PropSheetData& d, WORD id, WORD code) {
    if (id != IDC_RTC_FIXEDSIZE || code != BN_CLICKED) return;
    const bool fixed = IsChecked(page, IDC_RTC_FIXEDSIZE);
    d.fieldFlags = WithFlag(d.fieldFlags, FieldFixedSize, fixed);
    ShowWidthControls(page, d, fixed);
}

// Copies the controls into d and sends nothing; the update functions pass the values on. Flags
// without a box here keep their bits.
void ApplyFlags(HWND page, PropSheetData& d) {
    uint16_t flags = d.fieldFlags;
    for (const FlagBox& box : FlagBoxes) flags = WithFlag(flags, box.flag, IsChecked(page, box.box));
    const LRESULT alignment = SendDlgItemMessageA(page, IDC_RTC_ALIGNMENT, CB_GETCURSEL, 0, 0);
    // The list is empty, and the selection CB_ERR, if the width controls were not shown while the
    // page was open. The alignment bit then stays as it was read.
    if (alignment != CB_ERR) flags = WithFlag(flags, FieldRightAligned, alignment == 0);
    d.fieldFlags = flags;
    if (flags & FieldFixedSize)
        d.fieldWidth = static_cast<uint16_t>(RTC_GetDlgItemThousandths(page, IDC_RTC_FIELDWIDTH));
}

bool ApplyInputField(HWND page, PropSheetData& d) {
    // Only a value the user typed goes back into the field and the row.
    if (d.runTime && SendDlgItemMessageA(page, IDC_RTC_FIELDDATA, EM_GETMODIFY, 0, 0)) {
        // The string is sized for the longest text, and c_str() ends the copy at the first
        // terminator, so the unused rest is not carried along.
        std::string text(DataValueLimit + 1, '\0');
        GetDlgItemTextA(page, IDC_RTC_FIELDDATA, text.data(), DataValueLimit + 1);
        d.fieldData = SheetStrDup(d, text.c_str());
        d.fieldDataChanged = TRUE;
    }
    ApplyFlags(page, d);
    return true;
}

void SendFieldLayout(const PropSheetData& d) {
    SendMessageA(d.engine, VXM_IFASSIGNCURFLAGS, d.fieldFlags, 0);
    // A width of 0 is no width.
    if ((d.fieldFlags & FieldFixedSize) && d.fieldWidth)
        SendMessageA(d.engine, VXM_IFSETSIZE, d.fieldWidth, 0);
}

// A field id of 0 means a compute being created: its name can be typed, and its width controls
// stay hidden until the fixed size box is clicked. An existing compute shows its name but cannot
// be renamed here.
void InitCompute(HWND page, PropSheetData& d) {
    if (d.fieldId) {
        InitSharedControls(page, d);
        SetDlgItemTextA(page, IDC_RTC_EXPRESSION, d.fieldExpression ? d.fieldExpression : "");
        EnableWindow(GetDlgItem(page, IDC_RTC_FIELDNAME), FALSE);
    } else {
        SetDlgItemTextA(page, IDC_RTC_FIELDNAME, d.fieldName ? d.fieldName : "");
        for (int id : WidthControls) ShowWindow(GetDlgItem(page, id), SW_HIDE);
    }
    EnableWindow(GetDlgItem(page, IDC_RTC_FIELDDATA), FALSE);
    if (d.runTime) {
        // A compute without an id has no engine text to lock.
        if (d.fieldId) ShowDataValue(page, d);
        for (int id : {IDC_RTC_MOREEXPR, IDC_RTC_EXPRESSION, IDC_RTC_FIELDNAME, IDC_RTC_VERIFYEXPR})
            EnableWindow(GetDlgItem(page, id), FALSE);
    }
}

void ComputeCommand(HWND page, PropSheetData& d, WORD id, WORD code) {
    // Comes before the run-time test, so fixed size can be switched at run time too, while the
    // expression buttons work only at design time.
    FieldCommand(page, d, id, code);
    if (code != BN_CLICKED || d.runTime) return;
    if (id == IDC_RTC_MOREEXPR) {
        std::string text(ExpressionLimit + 1, '\0');
        GetDlgItemTextA(page, IDC_RTC_EXPRESSION, text.data(), ExpressionLimit + 1);
        auto modify = SheetPainterEntry<PainterModifyExprEntry>(d, PainterFn::ModifyExpr);
        const char* edited =
            modify ? modify(d.painter, GetParent(page), text.c_str(), d.fieldBareName) : nullptr;
        const std::string result = edited ? edited : "";
        SetDlgItemTextA(page, IDC_RTC_EXPRESSION, result.c_str());
        if (edited) SendMessageA(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    } else if (id == IDC_RTC_VERIFYEXPR) {
        auto verify = SheetPainterEntry<PainterVerifyExprEntry>(d, PainterFn::VerifyExpr);
        SetWindowLongPtrA(page, DWLP_MSGRESULT, verify ? verify(d.painter, page, 1) : 0);
    }
}

// Skips leading blanks and looks at what stops the scan: for "  x" that is the x at index 2, so
// the name counts; an empty text stops at its terminator and is blank.
bool IsBlank(const char* text) { return text[std::strspn(text, " \t\n")] == '\0'; }

// False refuses the page. At run time only the flags and the width are taken, since the name and
// the expression are locked then.
bool ApplyCompute(HWND page, PropSheetData& d) {
    ApplyFlags(page, d);
    if (d.runTime) return true;
    char name[ComputeNameLimit + 1] = {};
    GetDlgItemTextA(page, IDC_RTC_FIELDNAME, name, sizeof name);
    // Lowered before the check and the copies, so "Total" is verified, stored and later added as
    // "total".
    CharLowerA(name);
    if (IsBlank(name)) {
        SheetMessage(page, d, IDS_RTC_NONAME);
        return false;
    }
    auto verifyName = SheetPainterEntry<PainterNameEntry>(d, PainterFn::VerifyComputeName);
    // An existing compute skips this check, because its own name is already taken. For a new one,
    // a painter that lacks the entry counts as a refusal.
    if (d.fieldId < FirstEngineFieldId && !(verifyName && verifyName(d.painter, name))) {
        SheetMessage(page, d, IDS_RTC_DUPLICATENAME);
        return false;
    }
    // Both names are bare here, unlike in ReadFieldValues, where fieldName keeps its brackets.
    d.fieldName = SheetStrDup(d, name);
    d.fieldBareName = SheetStrDup(d, name);
    std::string expression(ExpressionLimit + 1, '\0');
    GetDlgItemTextA(page, IDC_RTC_EXPRESSION, expression.data(), ExpressionLimit + 1);
    auto verify = SheetPainterEntry<PainterVerifyExprEntry>(d, PainterFn::VerifyExpr);
    d.expressionType = static_cast<uint16_t>(verify ? verify(d.painter, page, 0) : 0);
    // Type 0 means the painter did not accept the expression. The old expression then stays in d,
    // though the flags and the name are already replaced.
    if (!d.expressionType) return false;
    d.fieldExpression = SheetStrDup(d, expression.c_str());
    if (auto* linked = static_cast<unsigned char*>(d.linkedCompute)) {
        // The painter's format record takes the name, the expression and the type.
        constexpr size_t NameOffset = 48, ExpressionOffset = 56, TypeOffset = 138;
        // The pointers are copied, not the texts, so the record shares the sheet's strings and
        // they must outlive its use of them. The offsets have to follow the painter's layout; an
        // 8-byte name pointer at 48 ends exactly where the expression pointer begins.
        std::memcpy(linked + NameOffset, &d.fieldBareName, sizeof d.fieldBareName);
        std::memcpy(linked + ExpressionOffset, &d.fieldExpression, sizeof d.fieldExpression);
        std::memcpy(linked + TypeOffset, &d.expressionType, sizeof d.expressionType);
    }
    SheetNeedsSave(d);
    return true;
}

constexpr PageSpec InputFieldPage{249, InitInputField, FieldCommand, ApplyInputField,
                                  &PropSheetData::inputFieldUpdate};
constexpr PageSpec ComputePage{248, InitCompute, ComputeCommand, ApplyCompute, &PropSheetData::computeUpdate};

// The name without its braces.
char* BareName(const PropSheetData& d, const char* name) {
    // Drops the first and last character without looking at them: "[total]" has length 7 and
    // yields the 5 characters "total". A null name, or one too short to hold two brackets, yields
    // an empty text.
    const size_t length = name ? std::strlen(name) : 0;
    if (length < 2) return SheetStrDup(d, "");
    return SheetStrDup(d, std::string(name + 1, length - 2).c_str());
}

}  // namespace

// Fills d before the page is shown. At run time the flags and the width come from the engine, at
// design time from the painter, which looks them up by bare name; fieldBareName must therefore be
// set first.
void ReadFieldValues(ControlState& s, PropSheetData& d, bool compute) {
    const char* name = RTC_FieldGetName(s, d.fieldId);
    // A compute being created has nothing to look up, so it starts with empty names and the
    // default flags.
    if (compute && !d.fieldId && !d.runTime) {
        d.fieldName = SheetStrDup(d, "");
        d.fieldBareName = SheetStrDup(d, "");
        d.fieldFlags = NewComputeFlags;
        return;
    }
    // The name is null when the table does not hold the id, as with a pasted field.
    d.fieldName = SheetStrDup(d, name ? name : "");
    d.fieldBareName = BareName(d, name);
    if (d.runTime) {
        d.fieldFlags = static_cast<uint16_t>(ToEngine(s, VXM_IFGETFLAGS));
        const LRESULT size = ToEngine(s, VXM_IFGETSIZE);
        d.fieldWidth = size == NoFieldSize ? 0 : static_cast<uint16_t>(size);
        if (compute)
            if (const ComputeRecord* record = RTC_FieldGetRecord(s, d.fieldId))
                d.fieldExpression = SheetStrDup(d, record->expression);
        return;
    }
    const PainterFn flags = compute ? PainterFn::GetComputeAttributes : PainterFn::GetColumnAttributes;
    const PainterFn width = compute ? PainterFn::GetComputeWidth : PainterFn::GetColumnWidth;
    // An entry the painter does not offer leaves its value in d untouched.
    if (auto entry = SheetPainterEntry<PainterNameEntry>(d, flags))
        d.fieldFlags = static_cast<uint16_t>(entry(d.painter, d.fieldBareName));
    if (auto entry = SheetPainterEntry<PainterNameEntry>(d, width))
        d.fieldWidth = static_cast<uint16_t>(entry(d.painter, d.fieldBareName));
    if (compute)
        if (auto entry = SheetPainterEntry<PainterNamedTextEntry>(d, PainterFn::GetComputeExpression))
            d.fieldExpression = SheetStrDup(d, entry(d.painter, d.fieldBareName));
}

}  // namespace kvrtc::control

using namespace kvrtc::control;

extern "C" INT_PTR CALLBACK RTC_DlgIFProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunPage(InputFieldPage, page, message, wParam, lParam);
}

extern "C" INT_PTR CALLBACK RTC_DlgComputeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunPage(ComputePage, page, message, wParam, lParam);
}

// Carries what ApplyInputField stored to its destination: typed data to the control, then the
// layout to the engine's field at run time or to the painter's column at design time.
extern "C" int WINAPI RTC_IFUpdate(void* sheet) {
    auto& d = *static_cast<PropSheetData*>(sheet);
    if (d.fieldDataChanged) {
        RTC_SetFieldText(d.control, d.fieldBareName, d.fieldData);
        SendMessageA(d.control, RTCM_SETFIELDVALUE, d.fieldId, reinterpret_cast<LPARAM>(d.fieldData));
        // Cleared so that a second Apply without new typing does not send the same value again.
        d.fieldDataChanged = FALSE;
    }
    if (d.runTime) {
        SendFieldLayout(d);
    } else if (auto modify = SheetPainterEntry<PainterColumnEntry>(d, PainterFn::ModifyColumn)) {
        modify(d.painter, d.fieldBareName, d.fieldFlags, d.fieldWidth);
    }
    d.applied = TRUE;
    return 1;
}

extern "C" int WINAPI RTC_ComputeUpdate(void* sheet) {
    auto& d = *static_cast<PropSheetData*>(sheet);
    d.applied = TRUE;
    if (d.runTime) {
        SendFieldLayout(d);
        return 1;
    }
    auto verifyName = SheetPainterEntry<PainterNameEntry>(d, PainterFn::VerifyComputeName);
    // A nonzero answer means the name is still free, so the compute is added to the painter and
    // then inserted in the control. A name already taken belongs to an existing compute, which is
    // modified in place.
    if (verifyName && verifyName(d.painter, d.fieldBareName)) {
        if (auto add = SheetPainterEntry<PainterComputeEntry>(d, PainterFn::AddCompute))
            add(d.painter, d.fieldBareName, d.fieldExpression, d.fieldFlags, d.fieldWidth, d.expressionType);
        SendMessageA(d.control, RTCM_INSERTFIELD, d.fieldFlags, reinterpret_cast<LPARAM>(d.fieldBareName));
        // Zeroed first, so the members not set here go out as 0. The name and expression remain
        // the sheet's own strings.
        FieldAddRequest request{};
        request.name = d.fieldBareName;
        request.expression = d.fieldExpression;
        SendMessageA(d.control, RTCM_ADDFIELD, 0, reinterpret_cast<LPARAM>(&request));
    } else if (auto modify = SheetPainterEntry<PainterComputeEntry>(d, PainterFn::ModifyCompute)) {
        modify(d.painter, d.fieldBareName, d.fieldExpression, d.fieldFlags, d.fieldWidth, d.expressionType);
    }
    return 1;
}
