#include "platform/guarded_memory.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace sysfacts::fake {
namespace {

// Layout of one mapping: a header page, the data pages with the block at
// their very end, then the guard page.
struct Header {
    std::uint64_t magic;
    std::size_t mappingBytes;
    std::size_t blockBytes;
};
constexpr std::uint64_t kMagic = 0x5379736661637473;

std::size_t pageBytes() {
    static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

// The guard pages in use and their blocks' sizes, for the fault report: a
// fixed table, since a signal handler may read it and the heap may not be
// used here (the operator new tests replace it).
constexpr std::size_t kSlots = 4096;
std::atomic<std::uintptr_t> guardPages[kSlots];
std::atomic<std::size_t> guardedBytes[kSlots];

void remember(std::uintptr_t guard, std::size_t bytes) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::uintptr_t empty = 0;
        if (guardPages[i].compare_exchange_strong(empty, guard)) {
            guardedBytes[i].store(bytes);
            return;
        }
    }
}

void forget(std::uintptr_t guard) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::uintptr_t expected = guard;
        if (guardPages[i].compare_exchange_strong(expected, 0)) return;
    }
}

char faultCase[512] = "(no test)";
char faultDetail[256] = "";

void write2(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(ignored);
}

struct sigaction previousSegv {}, previousBus {};

void onFault(int signal, siginfo_t* info, void*) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t page = address & ~(static_cast<std::uintptr_t>(pageBytes()) - 1);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (guardPages[i].load() != page || page == 0) continue;
        char message[1024];
        std::snprintf(message, sizeof message,
                      "FAIL: %s%s%s: touched byte %zu past the end of a guarded block of %zu bytes (a heap "
                      "block of the library, or a test's source text or buffer)\n",
                      faultCase, faultDetail[0] != '\0' ? ": " : "", faultDetail,
                      static_cast<std::size_t>(address - page) + 1, guardedBytes[i].load());
        write2(message);
        break;
    }
    // Fault again under the handler that was there before (the default
    // action, or a sanitizer's report with its stack), so the test ends as a
    // crash.
    sigaction(signal, signal == SIGSEGV ? &previousSegv : &previousBus, nullptr);
}

void installFaultReport() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &previousSegv);
        sigaction(SIGBUS, &action, &previousBus);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace

void* guardedAllocate(std::size_t bytes) noexcept {
    installFaultReport();
    const std::size_t page = pageBytes();
    const std::size_t dataPages = bytes == 0 ? 1 : (bytes + page - 1) / page;
    const std::size_t mappingBytes = (dataPages + 2) * page;
    void* mapping = mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    char* base = static_cast<char*>(mapping);
    char* guard = base + (dataPages + 1) * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        munmap(mapping, mappingBytes);
        return nullptr;
    }
    *reinterpret_cast<Header*>(base) = Header{kMagic, mappingBytes, bytes};
    remember(reinterpret_cast<std::uintptr_t>(guard), bytes);
    return guard - bytes;
}

namespace {
Header* headerOf(const void* block) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageBytes());
    // The block lies in the data pages, the header page just before them;
    // an empty block sits on the guard page itself, a page further on.
    auto* header = reinterpret_cast<Header*>((at & ~(page - 1)) - page);
    if (header->magic != kMagic) header = reinterpret_cast<Header*>(reinterpret_cast<char*>(header) - page);
    return header;
}
}  // namespace

std::size_t guardedSize(const void* block) noexcept { return headerOf(block)->blockBytes; }

void guardedFree(void* block) noexcept {
    if (block == nullptr) return;
    Header* header = headerOf(block);
    const Header copy = *header;
    forget(reinterpret_cast<std::uintptr_t>(block) + copy.blockBytes);
    munmap(header, copy.mappingBytes);
}

void setFaultCase(const char* name) noexcept {
    std::snprintf(faultCase, sizeof faultCase, "%s", name);
    faultDetail[0] = '\0';
}

void setFaultDetail(const char* detail) noexcept { std::snprintf(faultDetail, sizeof faultDetail, "%s", detail); }

GuardedText::GuardedText(std::wstring_view text) noexcept
    : units_(static_cast<wchar_t*>(guardedAllocate(text.size() * sizeof(wchar_t)))), length_(text.size()) {
    if (units_ != nullptr && !text.empty()) std::memcpy(units_, text.data(), text.size() * sizeof(wchar_t));
}

GuardedBuffer::GuardedBuffer(std::size_t units, wchar_t fill) noexcept
    : units_(static_cast<wchar_t*>(guardedAllocate(units * sizeof(wchar_t)))) {
    for (std::size_t i = 0; units_ != nullptr && i < units; ++i) units_[i] = fill;
}

}  // namespace sysfacts::fake
