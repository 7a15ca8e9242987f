//go:build windows

// The package on Windows (run under Wine by bindings/go/test), one group of
// tests per folder the test program is run from, SYSFACTS_SCENARIO naming
// it: real (the release's sysfacts.dll: every answer equals the probe's
// --json in SYSFACTS_PROBE_JSON), race (the same from 8 goroutines at
// once), missing (none; then SYSFACTS_REAL_DLL is copied in), wrong (the
// other bitness) and fake (bindings/rust/tests/fake_sysfacts.c's DLL).
package sysfacts

import (
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"os"
	"path/filepath"
	"reflect"
	"sort"
	"strings"
	"sync"
	"testing"
)

func scenario(t *testing.T, group string) {
	if os.Getenv("SYSFACTS_SCENARIO") != group {
		t.Skip("runs in the folder of the " + group + " scenario (bindings/go/test sets SYSFACTS_SCENARIO)")
	}
}

// probe returns the probe's answers by export name.
func probe(t *testing.T) map[string]string {
	path := os.Getenv("SYSFACTS_PROBE_JSON")
	data, err := os.ReadFile(path)
	if err != nil {
		t.Fatalf("SYSFACTS_PROBE_JSON: %v", err)
	}
	var answers map[string]*string
	if err := json.Unmarshal(data, &answers); err != nil {
		t.Fatalf("%s: %v", path, err)
	}
	out := map[string]string{}
	var names, want []string
	for name, answer := range answers {
		if answer == nil {
			t.Fatalf("%s: %s is null", path, name)
		}
		out[name] = *answer
		names = append(names, name)
	}
	for _, f := range functions {
		want = append(want, f.name)
	}
	sort.Strings(names)
	sort.Strings(want)
	if strings.Join(names, " ") != strings.Join(want, " ") {
		t.Fatalf("%s: the probe's exports %v, the functions' %v", path, names, want)
	}
	return out
}

// mismatches compares every function, Raw and All with the probe.
func mismatches(answers map[string]string) []string {
	var out []string
	for _, f := range functions {
		if got, err := f.call(); err != nil || got != answers[f.name] {
			out = append(out, fmt.Sprintf("%s: %q, %v; the probe's %q", f.name, got, err, answers[f.name]))
		}
		quoted := `"` + answers[f.name] + `"`
		if got, err := Raw(f.name); err != nil || got != quoted {
			out = append(out, fmt.Sprintf("Raw(%s): %q, %v; the probe's %q", f.name, got, err, quoted))
		}
	}
	var want Facts
	for _, f := range functions {
		reflect.ValueOf(&want).Elem().FieldByName(goName(f.name)).SetString(answers[f.name])
	}
	if got, err := All(); err != nil || got != want {
		out = append(out, fmt.Sprintf("All(): %+v, %v; the probe's %+v", got, err, want))
	}
	return out
}

func TestRealEveryAnswerEqualsTheProbe(t *testing.T) {
	scenario(t, "real")
	answers := probe(t)
	for round := 1; round <= 2; round++ {
		for _, problem := range mismatches(answers) {
			t.Errorf("%d-bit, round %d: %s", bits, round, problem)
		}
	}
}

func TestRaceEightGoroutinesMakingTheFirstCallsAtOnce(t *testing.T) {
	scenario(t, "race")
	answers := probe(t)
	start := make(chan struct{})
	results := make([][]string, 8)
	var done sync.WaitGroup
	for g := range results {
		done.Add(1)
		go func(g int) {
			defer done.Done()
			<-start
			results[g] = mismatches(answers)
		}(g)
	}
	close(start)
	done.Wait()
	for g, problems := range results {
		for _, problem := range problems {
			t.Errorf("%d-bit, goroutine %d of 8: %s", bits, g, problem)
		}
	}
}

// checkMessage: an error about the DLL names sysfacts.dll, this program's
// bitness and the archive it needs, with Windows' inserts filled.
func checkMessage(t *testing.T, what string, err error) {
	t.Helper()
	archive := "win32"
	if bits == 64 {
		archive = "win64"
	}
	message := err.Error()
	for _, part := range []string{"sysfacts.dll", fmt.Sprintf("This %d-bit program", bits),
		"sysfacts-" + libraryVersion + "-" + archive + ".zip", "Windows said: ", folderDLL(t)} {
		if !strings.Contains(message, part) {
			t.Errorf("%s (%d-bit): %q lacks %q", what, bits, message, part)
		}
	}
	if strings.Contains(message, "%1") {
		t.Errorf("%s (%d-bit): %q has an unfilled insert", what, bits, message)
	}
}

func folderDLL(t *testing.T) string {
	exe, err := os.Executable()
	if err != nil {
		t.Fatal(err)
	}
	return filepath.Join(filepath.Dir(exe), "sysfacts.dll")
}

func TestMissingEveryCallNamesTheFileThenACopiedDLLAnswers(t *testing.T) {
	scenario(t, "missing")
	path := folderDLL(t)
	if _, err := os.Stat(path); err == nil {
		t.Fatalf("%s exists", path)
	}
	for _, f := range functions {
		_, err := f.call()
		if !errors.Is(err, ErrNotFound) {
			t.Errorf("%s: %v, not ErrNotFound", f.name, err)
			continue
		}
		checkMessage(t, f.name, err)
		if _, err := Raw(f.name); !errors.Is(err, ErrNotFound) {
			t.Errorf("Raw(%s): %v, not ErrNotFound", f.name, err)
		}
	}
	if _, err := All(); !errors.Is(err, ErrNotFound) {
		t.Errorf("All(): %v, not ErrNotFound", err)
	}
	// A failed load keeps nothing: once the DLL is there, calls answer.
	if err := copyFile(os.Getenv("SYSFACTS_REAL_DLL"), path); err != nil {
		t.Fatal(err)
	}
	if detail, err := OsDetail(); err != nil || !strings.HasPrefix(detail, "Microsoft Windows") {
		t.Errorf("after copying the DLL: OsDetail() = %q, %v", detail, err)
	}
}

func copyFile(from, to string) error {
	in, err := os.Open(from)
	if err != nil {
		return err
	}
	defer in.Close()
	out, err := os.Create(to)
	if err != nil {
		return err
	}
	if _, err := io.Copy(out, in); err != nil {
		out.Close()
		return err
	}
	return out.Close()
}

func TestWrongEveryCallNamesTheOtherBitness(t *testing.T) {
	scenario(t, "wrong")
	other := "the 32-bit sysfacts.dll of"
	if bits == 32 {
		other = "the 64-bit sysfacts.dll of"
	}
	for _, f := range functions {
		_, err := f.call()
		if !errors.Is(err, ErrBadImage) {
			t.Errorf("%s: %v, not ErrBadImage", f.name, err)
			continue
		}
		checkMessage(t, f.name, err)
		if !strings.Contains(err.Error(), other) {
			t.Errorf("%s (%d-bit): %q lacks %q", f.name, bits, err, other)
		}
	}
}

// bad checks an error of the fake: its kind, what it says, and the export.
func bad(t *testing.T, name string, got string, err error, kind error, says string) {
	t.Helper()
	if !errors.Is(err, kind) || !strings.Contains(err.Error(), says) || !strings.Contains(err.Error(), name) {
		t.Errorf("%s: %q, %v; want a %v error saying %q", name, got, err, kind, says)
	}
}

func TestFakeAnEmptyAnswerIsAnEmptyText(t *testing.T) {
	scenario(t, "fake")
	if got, err := OsDetail(); got != "" || err != nil {
		t.Errorf("osDetail: %q, %v", got, err)
	}
	if got, err := Raw("osDetail"); got != `""` || err != nil {
		t.Errorf("Raw(osDetail): %q, %v", got, err)
	}
}

func TestFakeAnAnswerThatGrowsBetweenCallsIsAskedAgain(t *testing.T) {
	scenario(t, "fake")
	got, err := OsLanguage()
	if err != nil || len(got) != 1498 || strings.Count(got, "7") != 1498 {
		t.Errorf("osLanguage: %d units, %d sevens, %v; want the 1,500-unit answer without its quotes", len(got), strings.Count(got, "7"), err)
	}
}

func TestFakeALongAnswerIsReadWhole(t *testing.T) {
	scenario(t, "fake")
	got, err := Raw("getInstallSoft")
	if err != nil || len(got) != 4002 || strings.Count(got, "x") != 4000 || got[0] != '"' || got[4001] != '"' {
		t.Errorf("Raw(getInstallSoft): %d units, %v; want the quoted 4,002-unit answer", len(got), err)
	}
}

func TestFakeAnAnswerWithoutQuotesIsAnErrorAndRawAsGiven(t *testing.T) {
	scenario(t, "fake")
	got, err := OsCountry()
	bad(t, "osCountry", got, err, ErrBadAnswer, "without its enclosing quotes")
	if got, err := Raw("osCountry"); got != "Freedonia" || err != nil {
		t.Errorf("Raw(osCountry): %q, %v", got, err)
	}
}

func TestFakeAnAbsurdLengthIsAnError(t *testing.T) {
	scenario(t, "fake")
	got, err := OsTimezone()
	bad(t, "osTimezone", got, err, ErrBadAnswer, "gave the length 2147483646, more than")
}

func TestFakeAnAnswerThatNeverFitsIsGivenUpAfterAFewRounds(t *testing.T) {
	scenario(t, "fake")
	got, err := GetScreenPixel()
	bad(t, "getScreenPixel", got, err, ErrBadAnswer, "kept answering a longer text")
}

func TestFakeAMissingExportIsNamed(t *testing.T) {
	scenario(t, "fake")
	got, err := GetScreenInch()
	bad(t, "getScreenInch", got, err, ErrMissingExport, "has no export getScreenInch")
	// All stops at the first failure, in the order of the fields.
	_, err = All()
	bad(t, "osCountry", "", err, ErrBadAnswer, "quotes")
}
