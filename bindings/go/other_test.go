//go:build !windows

package sysfacts

import (
	"errors"
	"testing"
)

// Every function goes through the one answer of other systems; All calls
// each, Raw each by its export name.
func TestOffWindowsEveryFunctionIsUnsupported(t *testing.T) {
	if _, err := All(); err != ErrUnsupported {
		t.Errorf("All() = %v, not ErrUnsupported", err)
	}
	for _, e := range exports {
		if _, err := Raw(e.name); !errors.Is(err, ErrUnsupported) {
			t.Errorf("Raw(%q) = %v, not ErrUnsupported", e.name, err)
		}
	}
}
