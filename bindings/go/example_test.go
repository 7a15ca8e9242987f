package sysfacts_test

import (
	"fmt"

	"sysfacts.example/sysfacts"
)

func Example() {
	os, err := sysfacts.OsDetail()
	if err != nil {
		fmt.Println(err) // names sysfacts.dll, the program's bitness and what to do
		return
	}
	fmt.Println(os) // Microsoft Windows 10 (10.0.19045)
	facts, err := sysfacts.All()
	if err == nil {
		fmt.Println(facts.OsTimezone, facts.GetScreenPixel)
	}
}
