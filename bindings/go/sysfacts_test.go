package sysfacts

import (
	"encoding/json"
	"errors"
	"go/ast"
	"go/doc"
	"go/parser"
	"go/token"
	"os"
	"path/filepath"
	"strconv"
	"strings"
	"testing"
)

// manifest reads one file of the manifest from the source tree that
// SYSFACTS_MANIFEST_DIR names.
func manifest(t *testing.T, file string, into interface{}) string {
	dir := os.Getenv("SYSFACTS_MANIFEST_DIR")
	if dir == "" {
		t.Skip("SYSFACTS_MANIFEST_DIR does not name the source tree holding " + file)
	}
	path := filepath.Join(dir, file)
	data, err := os.ReadFile(path)
	if err != nil {
		t.Fatal(err)
	}
	if err := json.Unmarshal(data, into); err != nil {
		t.Fatalf("%s: %v", path, err)
	}
	return path
}

// goName derives the Go name of an export: osDetail gives OsDetail.
func goName(export string) string { return strings.ToUpper(export[:1]) + export[1:] }

func TestManifestExportsInDisplayOrderWithKept(t *testing.T) {
	var file struct {
		Exports []struct {
			Name string `json:"name"`
			Kept bool   `json:"kept"`
		} `json:"exports"`
	}
	path := manifest(t, "src/exports/exports.json", &file)
	if len(file.Exports) != len(exports) {
		t.Fatalf("exports_gen.go has %d exports, %s has %d", len(exports), path, len(file.Exports))
	}
	for i, want := range file.Exports {
		if exports[i].name != want.Name || exports[i].kept != want.Kept {
			t.Errorf("exports_gen.go row %d: %+v, %s has {name:%s kept:%v}", i, exports[i], path, want.Name, want.Kept)
		}
	}
}

func TestManifestArchitectures(t *testing.T) {
	var file struct {
		Architectures []struct {
			Name      string `json:"name"`
			GoArch    string `json:"go_arch"`
			PeMachine string `json:"pe_machine"`
		} `json:"architectures"`
	}
	path := manifest(t, "cmake/architectures.json", &file)
	if len(file.Architectures) != len(architectures) {
		t.Fatalf("exports_gen.go has %d architectures, %s has %d", len(architectures), path, len(file.Architectures))
	}
	for i, want := range file.Architectures {
		machine, err := strconv.ParseUint(strings.TrimPrefix(want.PeMachine, "0x"), 16, 16)
		if err != nil {
			t.Fatalf("%s row %d: pe_machine %q", path, i, want.PeMachine)
		}
		have := architectures[i]
		if have.name != want.Name || have.goArch != want.GoArch || have.peMachine != uint16(machine) {
			t.Errorf("exports_gen.go row %d: %+v, %s has %+v", i, have, path, want)
		}
	}
}

// TestOneDocumentedFunctionAndFieldPerExport holds the hand-written
// functions, their docs, Facts and All against the table.
func TestOneDocumentedFunctionAndFieldPerExport(t *testing.T) {
	files := token.NewFileSet()
	packages, err := parser.ParseDir(files, ".", func(info os.FileInfo) bool {
		return !strings.HasSuffix(info.Name(), "_test.go")
	}, parser.ParseComments)
	if err != nil {
		t.Fatal(err)
	}
	var sources []*ast.File
	for _, file := range packages["sysfacts"].Files {
		sources = append(sources, file)
	}
	p, err := doc.NewFromFiles(files, sources, "sysfacts.example/sysfacts")
	if err != nil {
		t.Fatal(err)
	}
	// godoc on every exported name.
	undocumented := func(kind, name, text string) {
		if strings.TrimSpace(text) == "" {
			t.Errorf("the %s %s has no doc comment", kind, name)
		}
	}
	for _, f := range p.Funcs {
		undocumented("func", f.Name, f.Doc)
	}
	for _, typ := range p.Types {
		undocumented("type", typ.Name, typ.Doc)
		for _, m := range typ.Methods {
			undocumented("method", typ.Name+"."+m.Name, m.Doc)
		}
	}
	for _, v := range p.Vars {
		undocumented("var", strings.Join(v.Names, ", "), v.Doc)
	}
	wanted := map[string]export{}
	var order []string
	for _, e := range exports {
		wanted[goName(e.name)] = e
		order = append(order, goName(e.name))
	}
	seen := map[string]bool{}
	for _, f := range p.Funcs {
		results := f.Decl.Type.Results
		if f.Decl.Type.Params.NumFields() != 0 || results.NumFields() != 2 || types(results) != "string,error" {
			continue
		}
		at := files.Position(f.Decl.Pos())
		e, ok := wanted[f.Name]
		if !ok {
			t.Errorf("%s: %s() answers no export (the exports are %v)", at, f.Name, order)
			continue
		}
		seen[f.Name] = true
		says, other := "read on every call", "kept for the process"
		if e.kept {
			says, other = other, says
		}
		text := strings.Join(strings.Fields(f.Doc), " ")
		if !strings.Contains(text, says) || strings.Contains(text, other) {
			t.Errorf("%s: the doc of %s does not say %q (%s has kept %v)", at, f.Name, says, e.name, e.kept)
		}
	}
	for _, name := range order {
		if !seen[name] {
			t.Errorf("no func %s() (string, error) for the export %s", name, wanted[name].name)
		}
	}
	var fields []string
	for _, typ := range p.Types {
		if typ.Name != "Facts" {
			continue
		}
		for _, field := range typ.Decl.Specs[0].(*ast.TypeSpec).Type.(*ast.StructType).Fields.List {
			for _, name := range field.Names {
				fields = append(fields, name.Name)
			}
		}
	}
	if strings.Join(fields, " ") != strings.Join(order, " ") {
		t.Errorf("the fields of Facts are %v, the exports give %v", fields, order)
	}
	source, err := os.ReadFile("sysfacts.go")
	if err != nil {
		t.Fatal(err)
	}
	for _, name := range order {
		if !strings.Contains(string(source), "{&facts."+name+", "+name+"},") {
			t.Errorf("sysfacts.go: All does not fill Facts.%s from %s", name, name)
		}
	}
}

func types(fields *ast.FieldList) string {
	var names []string
	for _, field := range fields.List {
		if ident, ok := field.Type.(*ast.Ident); ok {
			names = append(names, ident.Name)
		}
	}
	return strings.Join(names, ",")
}

func TestWindowsInsertsAreFilledWithTheFileName(t *testing.T) {
	file := `C:\app\sysfacts.dll`
	for row, c := range []struct{ message, want string }{
		{"%1 is not a valid Win32 application.", `C:\app\sysfacts.dll is not a valid Win32 application.`},
		{"This version of %1 is not compatible.", `This version of C:\app\sysfacts.dll is not compatible.`},
		{"%1 and %2", `C:\app\sysfacts.dll and C:\app\sysfacts.dll`},
		{"%12 here", `C:\app\sysfacts.dll here`},
		{"100% sure, %0 left", "100% sure, %0 left"},
		{"The specified module could not be found.", "The specified module could not be found."},
	} {
		if got := fillInserts(c.message, file); got != c.want {
			t.Errorf("row %d: fillInserts(%q) = %q, want %q", row, c.message, got, c.want)
		}
	}
}

func TestRawOfAnUnknownNameListsTheExports(t *testing.T) {
	for row, name := range []string{"osdetail", "", "OsDetail", "getScreenPixel "} {
		_, err := Raw(name)
		if !errors.Is(err, ErrUnknownName) {
			t.Errorf("row %d: Raw(%q) = %v, not ErrUnknownName", row, name, err)
			continue
		}
		for _, e := range exports {
			if !strings.Contains(err.Error(), e.name) {
				t.Errorf("row %d: Raw(%q)'s error %q lacks %s", row, name, err, e.name)
			}
		}
	}
}
