/*
 * Turns handles into 32-bit tokens and back. Where pointers fit in 32 bits both directions are
 * plain casts and forgetting does nothing; otherwise one module-wide table holds two maps that
 * mirror each other, one per direction. Each public table operation takes the lock for its whole
 * length, so no thread sees one map changed without the other.
 */
#include "store/handle_tokens.h"

#include <cstdint>

#if UINTPTR_MAX > UINT32_MAX
#include <unordered_map>

#include "base/try_alloc.h"
#endif

namespace kvrtc {

#if UINTPTR_MAX <= UINT32_MAX

HandleToken TokenForHandle(HANDLE handle) {
    return static_cast<HandleToken>(reinterpret_cast<uintptr_t>(handle));
}
HANDLE HandleForToken(HandleToken token) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(token)); }
void ForgetHandleToken(HandleToken) {}

#else

namespace {

// Engine windows of several threads may share the module, so the table takes a lock.
class TokenTable {
public:
    HandleToken TokenOf(HANDLE handle) {
        if (!handle) return NullHandleToken;
        Guard guard(lock_);
        if (const auto found = byHandle_.find(handle); found != byHandle_.end()) return found->second;
        const HandleToken token = NextFreeToken();
        if (token == NullHandleToken) return NullHandleToken;
        // Both insertions stand or fall together: if the second throws, the first is undone, so no
        // token is left that its handle cannot find. The caller then gets the null token.
        const bool stored = TryAlloc([&] {
            byToken_.emplace(token, handle);
            try {
                byHandle_.emplace(handle, token);
            } catch (...) {
                byToken_.erase(token);
                throw;
            }
        });
        return stored ? token : NullHandleToken;
    }

    HANDLE HandleOf(HandleToken token) {
        Guard guard(lock_);
        const auto found = byToken_.find(token);
        return found == byToken_.end() ? nullptr : found->second;
    }

    void Forget(HandleToken token) {
        Guard guard(lock_);
        const auto found = byToken_.find(token);
        if (found == byToken_.end()) return;
        // This map goes first because its key is read from the entry that the next line destroys.
        byHandle_.erase(found->second);
        byToken_.erase(found);
    }

private:
    class Guard {
    public:
        // An SRW lock cannot be taken twice by one thread, so code holding a Guard must not call
        // another locking method.
        explicit Guard(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
        ~Guard() { ReleaseSRWLockExclusive(&lock_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        SRWLOCK& lock_;
    };

    // Tokens are not handed out again soon after they end, so a stale copy of a record does
    // not name someone else's handle.
    HandleToken NextFreeToken() {
        // Runs under the caller's lock. With n live tokens at most n candidates are taken, so n +
        // 2 tries suffice: with 1 and 2 live and next_ at 1, the third try returns 3.
        for (size_t tries = 0; tries < byToken_.size() + 2; ++tries) {
            const HandleToken token = next_++;
            // After 0xFFFFFFFF the counter wraps to 0, which is the null token, so it restarts at
            // 1.
            if (next_ == NullHandleToken) next_ = 1;
            if (token != NullHandleToken && !byToken_.contains(token)) return token;
        }
        return NullHandleToken;
    }

    SRWLOCK lock_ = SRWLOCK_INIT;
    std::unordered_map<HandleToken, HANDLE> byToken_;
    std::unordered_map<HANDLE, HandleToken> byHandle_;
    HandleToken next_ = 1;
};

TokenTable& Tokens() {
    static TokenTable table;
    return table;
}

}  // namespace

HandleToken TokenForHandle(HANDLE handle) { return Tokens().TokenOf(handle); }
HANDLE HandleForToken(HandleToken token) {
    return token == NullHandleToken ? nullptr : Tokens().HandleOf(token);
}
void ForgetHandleToken(HandleToken token) {
    if (token != NullHandleToken) Tokens().Forget(token);
}

#endif

}  // namespace kvrtc
