//go:build !windows

package sysfacts

// answer is ErrUnsupported off Windows: there is no sysfacts.dll to ask.
func answer(int) ([]uint16, error) { return nil, ErrUnsupported }
