/*
 * Shares printer settings and cached device contexts among the holders of one instance key. Attach
 * finds or sets up the key's entry and counts a reference; Release gives it back, and the last one
 * frees the contexts and the DEVMODE. Callers keep an index, not a pointer, since the vector may
 * move its entries as it grows. The Prn functions work on the single module table and answer with
 * null, false, zero or AttachFailed while it does not exist. The print job count, kept apart from
 * the table, makes PrnReleaseDC leave contexts alone while it is above zero.
 */
#include "store/printer_table.h"

#include <memory>

#include "base/global_block.h"
#include "base/try_alloc.h"

namespace kvrtc {

namespace {

int runningPrintJobs = 0;
std::unique_ptr<PrinterTable> moduleTable;

// Entry indexes are 16-bit and NoPrinterSlot names none.
constexpr size_t MaxEntries = NoPrinterSlot;

}  // namespace

int PrintJobCount() { return runningPrintJobs; }
bool PrintJobRunning() { return runningPrintJobs > 0; }
// Both counters return the value from before the change: with no job running, PrintJobCountUp
// gives 0 and leaves 1.
int PrintJobCountUp() { return runningPrintJobs++; }
int PrintJobCountDown() { return runningPrintJobs--; }
PrintJobScope::PrintJobScope() { ++runningPrintJobs; }
PrintJobScope::~PrintJobScope() { --runningPrintJobs; }

PrinterTable::~PrinterTable() {
    for (Entry& entry : entries_) {
        if (entry.dc) DeleteDC(entry.dc);
        if (entry.ic) DeleteDC(entry.ic);
        if (entry.settings.DevMode) GlobalFree(entry.settings.DevMode);
    }
}

PrinterTable::Entry* PrinterTable::At(uint16_t index) {
    return index < entries_.size() ? &entries_[index] : nullptr;
}

const PrinterTable::Entry* PrinterTable::At(uint16_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
}

int PrinterTable::Attach(HINSTANCE key, uint16_t& index) {
    if (!key) return AttachFailed;
    uint16_t freeIndex = NoPrinterSlot;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.key == key) {
            // A full count is refused. Wrapping to 0 would let the next Release free the entry
            // under its other holders.
            if (entry.references == UINT16_MAX) return AttachFailed;
            ++entry.references;
            index = static_cast<uint16_t>(i);
            return Attached;
        }
        // The search goes on past a free slot because the key may still sit in a later entry. With
        // slots used, free, free and no match, index 2 is taken, the last free one.
        if (!entry.key) freeIndex = static_cast<uint16_t>(i);
    }
    if (freeIndex == NoPrinterSlot) {
        // The size limit keeps the highest index at 0xFFFE, so no entry can get the index that
        // means none.
        if (entries_.size() >= MaxEntries || !TryAlloc([&] { entries_.emplace_back(); })) return AttachFailed;
        freeIndex = static_cast<uint16_t>(entries_.size() - 1);
    }
    Entry& entry = entries_[freeIndex];
    entry = Entry{};
    entry.key = key;
    entry.references = 1;
    index = freeIndex;
    return NewEntry;
}

int PrinterTable::Release(uint16_t index) {
    Entry* entry = At(index);
    if (!entry || !entry->key) return 0;
    if (entry->references > 1) {
        --entry->references;
        return 0;
    }
    DeleteDCs(index);
    if (entry->settings.DevMode) GlobalFree(entry->settings.DevMode);
    *entry = Entry{};
    return 1;
}

// The copy carries the DEVMODE handle, not the block, so it must not be freed through the copy or
// used after the entry frees it.
bool PrinterTable::Get(uint16_t index, PrinterSettings& out) const {
    const Entry* entry = At(index);
    if (!entry) return false;
    out = entry->settings;
    return true;
}

bool PrinterTable::Put(uint16_t index, const PrinterSettings& settings) {
    Entry* entry = At(index);
    if (!entry) return false;
    entry->settings = settings;
    return true;
}

HDC PrinterTable::CachedDC(uint16_t index) const {
    const Entry* entry = At(index);
    return entry ? entry->dc : nullptr;
}

HDC PrinterTable::CachedIC(uint16_t index) const {
    const Entry* entry = At(index);
    return entry ? entry->ic : nullptr;
}

void PrinterTable::SetCachedDC(uint16_t index, HDC dc) {
    if (Entry* entry = At(index)) entry->dc = dc;
}

// Overwrites the cached handle without deleting it, so PrnGetDC and PrnGetIC come here only when
// the cache is empty.
HDC PrinterTable::Create(uint16_t index, bool informationOnly) {
    Entry* entry = At(index);
    if (!entry) return nullptr;
    const PrinterSettings& s = entry->settings;
    HDC dc = nullptr;
    if (*s.Device()) {
        // The lock has to outlive the CreateICA or CreateDCA call, which reads the DEVMODE through
        // the pointer.
        GlobalBlockLock devMode(s.DevMode);
        const auto* mode = reinterpret_cast<const DEVMODEA*>(devMode.Data());
        dc = informationOnly ? CreateICA(s.Driver(), s.Device(), s.Port(), mode)
                             : CreateDCA(s.Driver(), s.Device(), s.Port(), mode);
    }
    (informationOnly ? entry->ic : entry->dc) = dc;
    return dc;
}

HDC PrinterTable::MakeDC(uint16_t index) { return Create(index, false); }
HDC PrinterTable::MakeIC(uint16_t index) { return Create(index, true); }

void PrinterTable::DeleteDCs(uint16_t index) {
    Entry* entry = At(index);
    if (!entry) return;
    if (entry->dc) DeleteDC(entry->dc);
    if (entry->ic) DeleteDC(entry->ic);
    entry->dc = nullptr;
    entry->ic = nullptr;
}

// Drops the DEVMODE handle from the kept settings, because the entry may free or replace that
// block while the record lives on.
void PrinterTable::RecordChange(uint16_t index, const PrinterSettings& before) {
    Entry* entry = At(index);
    if (!entry) return;
    ++entry->serial;
    entry->before = before;
    entry->before.DevMode = nullptr;
}

uint32_t PrinterTable::ChangeSerial(uint16_t index) const {
    const Entry* entry = At(index);
    return entry ? entry->serial : 0;
}

bool PrinterTable::GetBefore(uint16_t index, PrinterSettings& out) const {
    const Entry* entry = At(index);
    if (!entry) return false;
    out = entry->before;
    return true;
}

bool PrnTableInit() {
    if (!moduleTable) moduleTable.reset(new (std::nothrow) PrinterTable);
    return moduleTable != nullptr;
}

void PrnTableFree() { moduleTable.reset(); }
PrinterTable* ModulePrinterTable() { return moduleTable.get(); }

int PrnTableAttach(HINSTANCE key, uint16_t& index) {
    return moduleTable ? moduleTable->Attach(key, index) : PrinterTable::AttachFailed;
}

int PrnTableRelease(uint16_t index) { return moduleTable ? moduleTable->Release(index) : 0; }

void PrnTableDeleteDCs(uint16_t index) {
    if (moduleTable) moduleTable->DeleteDCs(index);
}

bool PrnTableGet(uint16_t index, PrinterSettings& out) { return moduleTable && moduleTable->Get(index, out); }

// A failed creation caches null, so the next call tries the printer again.
HDC PrnGetDC(uint16_t index) {
    if (!moduleTable) return nullptr;
    if (HDC dc = moduleTable->CachedDC(index)) return dc;
    return moduleTable->MakeDC(index);
}

HDC PrnGetIC(uint16_t index) {
    if (!moduleTable) return nullptr;
    if (HDC ic = moduleTable->CachedIC(index)) return ic;
    return moduleTable->MakeIC(index);
}

void PrnReleaseDC(uint16_t index) {
    if (!moduleTable || PrintJobRunning()) return;
    if (HDC dc = moduleTable->CachedDC(index)) {
        DeleteDC(dc);
        moduleTable->SetCachedDC(index, nullptr);
    }
}

bool PrnIsDefaultPrinter(uint16_t index) {
    PrinterSettings settings;
    return PrnTableGet(index, settings) && settings.Flags.Has(PrinterFlag::FollowsDefault);
}

}  // namespace kvrtc
