// One first call in a fresh process: Sysfacts.Net.dll loaded, its first
// OsDetail() and the sysfacts.dll behind it, against a floor of the same
// shape (floor.cs: a netstandard2.0 assembly with one DllImport into the
// empty DLL, called once).
//   first-call ours|floor      prints "first-call MODE NS"
// The clock runs from before the method that names the assembly is compiled
// until its answer is back; the runtime's own start is the same for both.
using System;
using System.Diagnostics;
using System.Globalization;
using System.Runtime.CompilerServices;

static class FirstCall
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    static int Ours() { return Sysfacts.SysFacts.OsDetail().Length; }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static int Floor() { return SysfactsFloor.Floor.OsDetail().Length; }

    static int Main(string[] args)
    {
        bool ours = args.Length == 1 && args[0] == "ours";
        if (!ours && !(args.Length == 1 && args[0] == "floor")) {
            Console.WriteLine("usage: first-call ours|floor");
            return 2;
        }
        long start = Stopwatch.GetTimestamp();
        int length = ours ? Ours() : Floor();
        long end = Stopwatch.GetTimestamp();
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "first-call {0} {1:F0} {2}",
            args[0], (end - start) * 1e9 / Stopwatch.Frequency, length));
        return length > 0 ? 0 : 1;
    }
}
