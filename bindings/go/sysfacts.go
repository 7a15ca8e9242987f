// Package sysfacts gives facts about the Windows machine a program runs on,
// from sysfacts.dll: the Windows product and version, the system's UI
// language, the user's country, the time zone, the watched programs
// installed, and the primary screen's size in pixels and in inches.
//
// Each function returns the text between the quotes of the library's
// answer; Raw returns the whole quoted text. Every function may be called
// from any goroutine, also at the same time.
//
// The first call loads sysfacts.dll from the folder of the program's own
// .exe, by its full path; the current directory and PATH are never
// searched. The DLL must match the program's bitness: GOARCH=386 needs the
// one of the release archive sysfacts-<version>-win32.zip, GOARCH=amd64 the
// one of sysfacts-<version>-win64.zip (its bin/sysfacts.dll). A program
// runs without it: when it is missing or of the other bitness, every call
// returns an *Error naming the file, the program's bitness and the archive
// to take it from, and a later call tries again.
//
// The package builds for every GOOS and needs no cgo; off Windows every
// function returns ErrUnsupported.
package sysfacts

import (
	"errors"
	"strings"
	"unicode/utf16"
)

// OsDetail returns the Windows product name and version, e.g.
// "Microsoft Windows 10 (10.0.19045)"; kept for the process.
func OsDetail() (string, error) { return value(exportOsDetail) }

// OsLanguage returns the system's default UI language id in decimal, e.g.
// "1033"; kept for the process.
func OsLanguage() (string, error) { return value(exportOsLanguage) }

// OsCountry returns the English name of the user's country, e.g.
// "United States"; kept for the process (an empty answer is asked again on
// the next call).
func OsCountry() (string, error) { return value(exportOsCountry) }

// OsTimezone returns the time zone's standard offset and standard name,
// e.g. "GMT-05:00(Eastern Standard Time)", also during daylight saving
// time; kept for the process.
func OsTimezone() (string, error) { return value(exportOsTimezone) }

// GetInstallSoft returns the watched programs installed, lowered, each
// followed by ", ", e.g. "anytrans 8, syncios, itunes, "; empty when there
// is none; kept for the process.
func GetInstallSoft() (string, error) { return value(exportGetInstallSoft) }

// GetScreenPixel returns the primary screen's width and height in pixels,
// e.g. "1920*1080"; read on every call.
func GetScreenPixel() (string, error) { return value(exportGetScreenPixel) }

// GetScreenInch returns the primary screen's diagonal in inches with one
// decimal, e.g. "15.5"; "0.0" when the display reports no size; read on
// every call.
func GetScreenInch() (string, error) { return value(exportGetScreenInch) }

// Raw returns the answer of one export by its name, as the library gives
// it: the whole text with its enclosing quotes, e.g. `"1033"` for
// Raw("osLanguage"). The name is one of the seven export names,
// case-sensitive as the DLL's are; any other name gives an *Error of kind
// ErrUnknownName listing them.
func Raw(name string) (string, error) {
	for index := range exports {
		if exports[index].name == name {
			units, err := answer(index)
			if err != nil {
				return "", err
			}
			return text(index, units)
		}
	}
	return "", &Error{Kind: ErrUnknownName, msg: "sysfacts: '" + name + "' is not an export of sysfacts.dll: the exports are " + exportNames()}
}

// Facts holds the seven answers at once, each the text between the quotes
// as the function of the same name returns it.
type Facts struct {
	OsDetail       string // see OsDetail
	OsLanguage     string // see OsLanguage
	OsCountry      string // see OsCountry
	OsTimezone     string // see OsTimezone
	GetInstallSoft string // see GetInstallSoft
	GetScreenPixel string // see GetScreenPixel
	GetScreenInch  string // see GetScreenInch
}

// All returns the seven answers, asked in the order of the fields of
// Facts; the first error stops it.
func All() (Facts, error) {
	var facts Facts
	var err error
	for _, field := range []struct {
		to   *string
		from func() (string, error)
	}{
		{&facts.OsDetail, OsDetail},
		{&facts.OsLanguage, OsLanguage},
		{&facts.OsCountry, OsCountry},
		{&facts.OsTimezone, OsTimezone},
		{&facts.GetInstallSoft, GetInstallSoft},
		{&facts.GetScreenPixel, GetScreenPixel},
		{&facts.GetScreenInch, GetScreenInch},
	} {
		if *field.to, err = field.from(); err != nil {
			return Facts{}, err
		}
	}
	return facts, nil
}

// The kinds of failure; an *Error's Kind is one of them, so
// errors.Is(err, sysfacts.ErrNotFound) tells them apart.
var (
	// ErrUnsupported is returned by every function off Windows.
	ErrUnsupported = errors.New("sysfacts: sysfacts.dll answers only on Windows")
	// ErrNotFound: there is no sysfacts.dll in the program's folder.
	ErrNotFound = errors.New("sysfacts: sysfacts.dll not found beside the program")
	// ErrBadImage: the sysfacts.dll there cannot be loaded into this
	// process; it is of the other bitness or no Windows DLL.
	ErrBadImage = errors.New("sysfacts: sysfacts.dll of the other bitness or no Windows DLL")
	// ErrLoadFailed: Windows could not load sysfacts.dll for another
	// reason (the message says which).
	ErrLoadFailed = errors.New("sysfacts: sysfacts.dll could not be loaded")
	// ErrMissingExport: the sysfacts.dll loaded lacks the export asked for;
	// it is another DLL or an older release.
	ErrMissingExport = errors.New("sysfacts: sysfacts.dll lacks the export")
	// ErrUnknownName: Raw was given a name that is not an export.
	ErrUnknownName = errors.New("sysfacts: not an export of sysfacts.dll")
	// ErrBadAnswer: the DLL's answer broke its own rules: a negative
	// length, a text without its quotes or not UTF-16, a length that kept
	// growing over several calls, or one of 2^24 units (32 MiB) or more.
	ErrBadAnswer = errors.New("sysfacts: sysfacts.dll gave a malformed answer")
)

// Error is the error of a call that could not answer. Its message says what
// happened and, where there is something to do, what: for a missing or
// unloadable sysfacts.dll the full path looked at, the program's bitness,
// the release archive whose bin/sysfacts.dll it needs, and Windows' own
// message with its inserts filled.
type Error struct {
	// Kind is ErrNotFound, ErrBadImage, ErrLoadFailed, ErrMissingExport,
	// ErrUnknownName or ErrBadAnswer.
	Kind error
	// Export is the export asked for, or "" when loading the DLL failed.
	Export string
	// Path is the full path of the sysfacts.dll concerned, or "".
	Path string
	// Code is the Windows error code, or 0.
	Code uint32

	msg string
}

// Error returns the message.
func (e *Error) Error() string { return e.msg }

// Unwrap returns Kind, for errors.Is.
func (e *Error) Unwrap() error { return e.Kind }

func exportNames() string {
	names := make([]string, len(exports))
	for i := range exports {
		names[i] = exports[i].name
	}
	return strings.Join(names, ", ")
}

// export is one export of the library: its name and whether the library
// keeps its answer for the life of the process.
type export struct {
	name string
	kept bool
}

// architecture is one image of a release.
type architecture struct {
	name      string // the archive's suffix: win32 in sysfacts-<version>-win32.zip
	goArch    string // GOARCH of the programs that load it
	peMachine uint16 // the PE machine in its header
	bits      int
}

// value returns the text between the quotes of one export's answer.
func value(index int) (string, error) {
	units, err := answer(index)
	if err != nil {
		return "", err
	}
	if n := len(units); n < 2 || units[0] != '"' || units[n-1] != '"' {
		return "", &Error{Kind: ErrBadAnswer, Export: exports[index].name,
			msg: "sysfacts: sysfacts.dll's " + exports[index].name + " gave a text without its enclosing quotes: " + quote(units)}
	}
	return text(index, units[1:len(units)-1])
}

// text decodes UTF-16, refusing unpaired surrogates.
func text(index int, units []uint16) (string, error) {
	for i := 0; i < len(units); i++ {
		u := units[i]
		switch {
		case u >= 0xD800 && u < 0xDC00 && i+1 < len(units) && units[i+1] >= 0xDC00 && units[i+1] < 0xE000:
			i++
		case u >= 0xD800 && u < 0xE000:
			return "", &Error{Kind: ErrBadAnswer, Export: exports[index].name,
				msg: "sysfacts: sysfacts.dll's " + exports[index].name + " gave a text that is not UTF-16 (an unpaired surrogate): " + quote(units)}
		}
	}
	return string(utf16.Decode(units)), nil
}

func quote(units []uint16) string {
	return "\"" + string(utf16.Decode(units)) + "\""
}

// fillInserts replaces Windows' inserts %1 … %99 in a system message by
// file: FormatMessage cannot fill them safely without the arguments.
func fillInserts(message, file string) string {
	var out strings.Builder
	for i := 0; i < len(message); i++ {
		if message[i] == '%' && i+1 < len(message) && message[i+1] >= '1' && message[i+1] <= '9' {
			i++
			if i+1 < len(message) && message[i+1] >= '0' && message[i+1] <= '9' {
				i++
			}
			out.WriteString(file)
			continue
		}
		out.WriteByte(message[i])
	}
	return out.String()
}
