// Command facts prints every answer of sysfacts.dll: as each function gives
// it, as Raw gives it (quoted), and the fields of All; an error in place of
// an answer it stops.
//
//	GOOS=windows GOARCH=amd64 go build sysfacts.example/sysfacts/examples/facts
package main

import (
	"fmt"

	"sysfacts.example/sysfacts"
)

func main() {
	functions := []struct {
		name string
		call func() (string, error)
	}{
		{"osDetail", sysfacts.OsDetail},
		{"osLanguage", sysfacts.OsLanguage},
		{"osCountry", sysfacts.OsCountry},
		{"osTimezone", sysfacts.OsTimezone},
		{"getInstallSoft", sysfacts.GetInstallSoft},
		{"getScreenPixel", sysfacts.GetScreenPixel},
		{"getScreenInch", sysfacts.GetScreenInch},
	}
	for _, f := range functions {
		if text, err := f.call(); err != nil {
			fmt.Printf("%s: error: %v\n", f.name, err)
		} else {
			fmt.Printf("%s: %s\n", f.name, text)
		}
	}
	for _, f := range functions {
		if text, err := sysfacts.Raw(f.name); err != nil {
			fmt.Printf("raw %s: error: %v\n", f.name, err)
		} else {
			fmt.Printf("raw %s: %s\n", f.name, text)
		}
	}
	facts, err := sysfacts.All()
	if err != nil {
		fmt.Printf("all: error: %v\n", err)
		return
	}
	for _, field := range []struct{ name, text string }{
		{"osDetail", facts.OsDetail},
		{"osLanguage", facts.OsLanguage},
		{"osCountry", facts.OsCountry},
		{"osTimezone", facts.OsTimezone},
		{"getInstallSoft", facts.GetInstallSoft},
		{"getScreenPixel", facts.GetScreenPixel},
		{"getScreenInch", facts.GetScreenInch},
	} {
		fmt.Printf("all %s: %s\n", field.name, field.text)
	}
}
