//go:build windows

package sysfacts

import (
	"os"
	"path/filepath"
	"runtime"
	"strconv"
	"strings"
	"sync"
	"sync/atomic"
	"syscall"
	"unsafe"
)

const (
	loadWithAlteredSearchPath   = 0x00000008
	loadLibrarySearchDllLoadDir = 0x00000100
	loadLibrarySearchSystem32   = 0x00000800
	formatMessageIgnoreInserts  = 0x00000200
	formatMessageFromSystem     = 0x00001000
	errorFileNotFound           = 2
	errorPathNotFound           = 3
	errorModNotFound            = 126
	errorBadExeFormat           = 193
	errorExeMachineTypeMismatch = 216
	localUnits                  = 512
	rounds                      = 8
	bits                        = 32 << (^uintptr(0) >> 63)
)

// maxUnits is the longest answer taken: far beyond any real one (the
// longest, the survey's, is a few thousand units), and short of a buffer
// whose allocation could fail, which ends a Go program.
const maxUnits = 1 << 24

// kernel32 is one of the system DLLs the syscall package loads from
// System32 only.
var (
	kernel32        = syscall.NewLazyDLL("kernel32.dll")
	loadLibraryExW  = kernel32.NewProc("LoadLibraryExW")
	addDllDirectory = kernel32.NewProc("AddDllDirectory")
)

// library is the loaded DLL: its path and its exports in the order of
// exports, 0 where it lacks one.
type library struct {
	path  string
	procs [len(exports)]uintptr
}

var (
	// Published once loaded and never freed: the DLL stays for the process.
	loaded atomic.Pointer[library]
	// Only one goroutine loads; a failed load keeps nothing, so a later
	// call tries again.
	loading sync.Mutex
)

// answer returns the whole answer of one export, quotes included.
func answer(index int) ([]uint16, error) {
	lib, err := load()
	if err != nil {
		return nil, err
	}
	name := exports[index].name
	proc := lib.procs[index]
	if proc == 0 {
		return nil, &Error{Kind: ErrMissingExport, Export: name, Path: lib.path,
			msg: "sysfacts: " + lib.path + " has no export " + name + ": it is not sysfacts.dll, or of a release older than this module's " +
				libraryVersion + ". " + needed()}
	}
	capacity := localUnits
	var buffer []uint16
	for round := 0; round <= rounds; round++ {
		buffer = make([]uint16, capacity)
		r, _, _ := syscall.SyscallN(proc, uintptr(unsafe.Pointer(&buffer[0])), uintptr(capacity))
		length := int(int32(r))
		if length < 0 {
			return nil, &Error{Kind: ErrBadAnswer, Export: name, Path: lib.path,
				msg: "sysfacts: sysfacts.dll's " + name + " gave the length " + strconv.Itoa(length)}
		}
		if length >= maxUnits {
			return nil, &Error{Kind: ErrBadAnswer, Export: name, Path: lib.path,
				msg: "sysfacts: sysfacts.dll's " + name + " gave the length " + strconv.Itoa(length) +
					", more than the " + strconv.Itoa(maxUnits-1) + " units an answer may have"}
		}
		if length < capacity {
			return buffer[:length:length], nil
		}
		if round == rounds {
			return nil, &Error{Kind: ErrBadAnswer, Export: name, Path: lib.path,
				msg: "sysfacts: sysfacts.dll's " + name + " kept answering a longer text (" + strconv.Itoa(length) +
					" units at the last of " + strconv.Itoa(rounds+1) + " calls)"}
		}
		// Twice the room the answer needs, so one that grows a little
		// between two calls still fits.
		capacity = 2 * (length + 1)
		if capacity > maxUnits {
			capacity = maxUnits
		}
	}
	panic("unreachable")
}

func load() (*library, error) {
	if lib := loaded.Load(); lib != nil {
		return lib, nil
	}
	loading.Lock()
	defer loading.Unlock()
	if lib := loaded.Load(); lib != nil {
		return lib, nil
	}
	exe, err := os.Executable()
	if err != nil {
		return nil, &Error{Kind: ErrLoadFailed,
			msg: "sysfacts: sysfacts.dll is looked for beside the program, whose path Windows did not give: " + err.Error()}
	}
	path := filepath.Join(filepath.Dir(exe), "sysfacts.dll")
	name, err := syscall.UTF16PtrFromString(path)
	if err != nil {
		return nil, &Error{Kind: ErrLoadFailed, Path: path, msg: "sysfacts: the path " + path + " cannot be given to Windows"}
	}
	// By its full path, with the DLL's own imports found in its folder and
	// System32 only. Without the LOAD_LIBRARY_SEARCH flags (Vista and 7
	// lacking KB2533623, which also lack AddDllDirectory), the full path
	// with the altered search order: neither searches the current
	// directory for the DLL itself.
	flags := uintptr(loadWithAlteredSearchPath)
	if addDllDirectory.Find() == nil {
		flags = loadLibrarySearchDllLoadDir | loadLibrarySearchSystem32
	}
	module, _, errno := syscall.SyscallN(loadLibraryExW.Addr(), uintptr(unsafe.Pointer(name)), 0, flags)
	if module == 0 {
		return nil, loadError(path, uint32(errno))
	}
	lib := &library{path: path}
	for i := range exports {
		lib.procs[i], _ = syscall.GetProcAddress(syscall.Handle(module), exports[i].name)
	}
	loaded.Store(lib)
	return lib, nil
}

func loadError(path string, code uint32) error {
	windowsSaid := "Windows said: " + systemMessage(code, path) + " (error " + strconv.FormatUint(uint64(code), 10) + ")"
	if info, err := os.Stat(path); err != nil || !info.Mode().IsRegular() || code == errorFileNotFound || code == errorPathNotFound {
		return &Error{Kind: ErrNotFound, Path: path, Code: code,
			msg: "sysfacts: sysfacts.dll is not beside the program: there is no " + path + ". " + needed() + " " + windowsSaid}
	}
	if code == errorBadExeFormat || code == errorExeMachineTypeMismatch {
		what := "it is of the other bitness or no Windows DLL"
		if other := imageArchitecture(path); other != nil {
			what = "it is the " + strconv.Itoa(other.bits) + "-bit sysfacts.dll of sysfacts-" + libraryVersion + "-" + other.name + ".zip"
		}
		return &Error{Kind: ErrBadImage, Path: path, Code: code,
			msg: "sysfacts: " + path + " cannot be loaded into this program: " + what + ". " + needed() + " " + windowsSaid}
	}
	also := ""
	if code == errorModNotFound {
		also = " (a DLL it imports was not found)"
	}
	return &Error{Kind: ErrLoadFailed, Path: path, Code: code,
		msg: "sysfacts: " + path + " could not be loaded" + also + ". " + needed() + " " + windowsSaid}
}

// needed says what this program needs: its bitness and the archive with
// its DLL.
func needed() string {
	for i := range architectures {
		if architectures[i].goArch == runtime.GOARCH {
			return "This " + strconv.Itoa(bits) + "-bit program (GOARCH=" + runtime.GOARCH + ") needs the sysfacts.dll of sysfacts-" +
				libraryVersion + "-" + architectures[i].name + ".zip (its bin/sysfacts.dll) in the folder of its .exe."
		}
	}
	return "No sysfacts.dll is made for this program's architecture (GOARCH=" + runtime.GOARCH + ")."
}

// imageArchitecture returns the release image a file is, by the machine in
// its PE header.
func imageArchitecture(path string) *architecture {
	file, err := os.Open(path)
	if err != nil {
		return nil
	}
	defer file.Close()
	header := make([]byte, 1024)
	n, _ := file.Read(header)
	header = header[:n]
	if n < 0x40 || header[0] != 'M' || header[1] != 'Z' {
		return nil
	}
	pe := int(uint32(header[0x3c]) | uint32(header[0x3d])<<8 | uint32(header[0x3e])<<16 | uint32(header[0x3f])<<24)
	if pe < 0 || pe > n-6 || string(header[pe:pe+4]) != "PE\x00\x00" {
		return nil
	}
	machine := uint16(header[pe+4]) | uint16(header[pe+5])<<8
	for i := range architectures {
		if architectures[i].peMachine == machine {
			return &architectures[i]
		}
	}
	return nil
}

// systemMessage returns Windows' text for an error code, its inserts (the
// file name) filled in here.
func systemMessage(code uint32, path string) string {
	buffer := make([]uint16, 512)
	n, err := syscall.FormatMessage(formatMessageFromSystem|formatMessageIgnoreInserts, 0, code, 0, buffer, nil)
	if err != nil || n == 0 || int(n) > len(buffer) {
		return "error " + strconv.FormatUint(uint64(code), 10) + " (no text for it)"
	}
	return fillInserts(strings.TrimRight(syscall.UTF16ToString(buffer[:n]), " \r\n\t"), path)
}
