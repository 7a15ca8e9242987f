// The wrapper's cost per call against P/Invoke floors, in one process:
// rounds of the two alternate, in turn first, each long enough to read the
// clock well; the ratio of each round pair, the median over the rounds.
//   dotnet-bench            (Sysfacts.Net.dll and sysfacts.dll beside it)
// Prints per row: "NAME ours NS floor NS ratio R".
//   cached-osDetail        SysFacts.OsDetail() after its first call, against
//                          a P/Invoke of GetCurrentThreadId
//   getScreenPixel-vs-raw  SysFacts.GetScreenPixel() against a raw P/Invoke
//                          of getScreenPixel into a reused char[]
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Runtime.InteropServices;
using Sysfacts;

static class DotnetBench
{
    const int Rounds = 21;

    [DllImport("kernel32")]
    static extern uint GetCurrentThreadId();

    [DllImport("sysfacts", CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode, ExactSpelling = true)]
    static extern int getScreenPixel([Out] char[] buffer, int capacity);

    static readonly char[] reused = new char[64];
    static long sink;

    static double Time(Func<int, long> loop, int calls)
    {
        var clock = Stopwatch.StartNew();
        sink += loop(calls);
        return clock.Elapsed.TotalMilliseconds * 1e6 / calls;
    }

    // Eight calls a turn: a loop of one call of a nanosecond or two runs at
    // one speed or another by where its code happens to lie, which differs
    // from one process to the next. calls is a multiple of 8.
    static long Cached(int calls)
    {
        long sum = 0;
        for (int i = 0; i < calls; i += 8)
            sum += SysFacts.OsDetail().Length + SysFacts.OsDetail().Length + SysFacts.OsDetail().Length + SysFacts.OsDetail().Length
                + SysFacts.OsDetail().Length + SysFacts.OsDetail().Length + SysFacts.OsDetail().Length + SysFacts.OsDetail().Length;
        return sum;
    }

    static long ThreadId(int calls)
    {
        long sum = 0;
        for (int i = 0; i < calls; i += 8)
            sum += GetCurrentThreadId() + GetCurrentThreadId() + GetCurrentThreadId() + GetCurrentThreadId()
                + GetCurrentThreadId() + GetCurrentThreadId() + GetCurrentThreadId() + GetCurrentThreadId();
        return sum;
    }
    static long Pixel(int calls) { long sum = 0; for (int i = 0; i < calls; i++) sum += SysFacts.GetScreenPixel().Length; return sum; }
    static long RawPixel(int calls) { long sum = 0; for (int i = 0; i < calls; i++) sum += getScreenPixel(reused, reused.Length); return sum; }

    static double Median(List<double> values)
    {
        values.Sort();
        int n = values.Count;
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    static void Row(string name, Func<int, long> ours, Func<int, long> floor)
    {
        // Warm both (the first call loads the DLL and keeps the answer), then
        // size a round to about 20 ms of the slower.
        Time(ours, 24);
        Time(floor, 24);
        double slower = Math.Max(Time(ours, 200), Time(floor, 200));
        int calls = Math.Max(200, (int)(20e6 / Math.Max(slower, 1.0))) / 8 * 8;
        var oursNs = new List<double>();
        var floorNs = new List<double>();
        var ratios = new List<double>();
        for (int r = 0; r < Rounds; r++) {
            double o, f;
            if (r % 2 == 0) { o = Time(ours, calls); f = Time(floor, calls); }
            else { f = Time(floor, calls); o = Time(ours, calls); }
            oursNs.Add(o);
            floorNs.Add(f);
            ratios.Add(o / f);
        }
        Console.WriteLine(string.Format(System.Globalization.CultureInfo.InvariantCulture,
            "{0} ours {1:F3} floor {2:F3} ratio {3:F4}", name, Median(oursNs), Median(floorNs), Median(ratios)));
    }

    static int Main()
    {
        string bits = (IntPtr.Size * 8) + "bit";
        Row("cached-osDetail-" + bits, Cached, ThreadId);
        Row("getScreenPixel-vs-raw-" + bits, Pixel, RawPixel);
        return sink == 42 ? 1 : 0;
    }
}
