// A program that uses the Sysfacts package as a .NET consumer does: the
// packaged Sysfacts.Net.dll beside it, and the sysfacts.dll of its bitness
// from the package's runtimes/ folder (or none, or the other one).
//
//   consumer-check answers PROBE.json        every answer equals the probe's; Raw's bad names
//   consumer-check race PROBE.json THREADS   THREADS threads make the first calls at once
//   consumer-check missing                   no sysfacts.dll: DllNotFoundException, every call
//   consumer-check wrong-bitness             the other bitness: BadImageFormatException
//   consumer-check fake                      a sysfacts.dll whose answers misbehave
//   consumer-check layout PROBE.json FOLDER  answers from FOLDER\sysfacts.dll beside the program
//
// A failure prints "FAIL: consumer_check.cs:LINE: MODE, export NAME, row N: ..."
// and the last line counts the checks.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;
using Sysfacts;

static class ConsumerCheck
{
    static int passed, failed;
    static string mode = "", context = "";

    static void Ok(bool condition, string message, [CallerLineNumber] int line = 0)
    {
        lock (typeof(ConsumerCheck)) {
            if (condition) { passed++; return; }
            failed++;
            Console.WriteLine("FAIL: consumer_check.cs:" + line + ": " + mode + (context.Length > 0 ? ", " + context : "") + ": " + message);
        }
    }

    // A text as a message shows it: escaped, a long one cut to its start and length.
    static string Shown(string text)
    {
        if (text == null) return "null";
        string start = text.Length > 80 ? text.Substring(0, 60) : text;
        start = "\"" + start.Replace("\r", "\\r").Replace("\n", "\\n") + "\"";
        return text.Length > 80 ? start + "... (" + text.Length + " units)" : start;
    }

    // The typed calls by export name, in the .def's order.
    static readonly KeyValuePair<string, Func<string>>[] Typed = {
        new KeyValuePair<string, Func<string>>("getInstallSoft", SysFacts.GetInstallSoft),
        new KeyValuePair<string, Func<string>>("getScreenInch", SysFacts.GetScreenInch),
        new KeyValuePair<string, Func<string>>("getScreenPixel", SysFacts.GetScreenPixel),
        new KeyValuePair<string, Func<string>>("osCountry", SysFacts.OsCountry),
        new KeyValuePair<string, Func<string>>("osDetail", SysFacts.OsDetail),
        new KeyValuePair<string, Func<string>>("osLanguage", SysFacts.OsLanguage),
        new KeyValuePair<string, Func<string>>("osTimezone", SysFacts.OsTimezone),
    };
    static bool Kept(string name) { return name != "getScreenPixel" && name != "getScreenInch"; }

    static int Main(string[] args)
    {
        mode = args.Length > 0 ? args[0] : "";
        switch (mode) {
        case "answers": Answers(ReadProbeJson(args[1])); break;
        case "race": Race(ReadProbeJson(args[1]), int.Parse(args[2])); break;
        case "missing": LoadFails<DllNotFoundException>(); break;
        case "wrong-bitness": LoadFails<BadImageFormatException>(); break;
        case "fake": Fake(); break;
        case "layout": Layout(ReadProbeJson(args[1]), args[2]); break;
        default: Console.WriteLine("usage: consumer-check answers|race|missing|wrong-bitness|fake|layout ..."); return 2;
        }
        Console.WriteLine("consumer-check " + mode + " (" + (IntPtr.Size * 8) + "-bit): " + passed + " passed, " + failed + " failed");
        return failed == 0 && passed > 0 ? 0 : 1;
    }

    // Each typed answer is the probe's JSON answer, Raw's is it quoted; the
    // kept answers come back as the very same string, the screen ones afresh.
    static void Answers(Dictionary<string, string> probe)
    {
        Ok(probe.Count == Typed.Length, "the probe gave " + probe.Count + " answers, the wrapper has " + Typed.Length + " calls");
        int row = 0;
        foreach (var call in Typed) {
            context = "export " + call.Key + ", row " + row++;
            string expected;
            if (!probe.TryGetValue(call.Key, out expected)) { Ok(false, "the probe's JSON has no " + call.Key); continue; }
            string first = call.Value(), second = call.Value();
            Ok(first == expected, "got " + Shown(first) + ", the probe said " + Shown(expected));
            Ok(second == first, "a second call gave " + Shown(second) + " after " + Shown(first));
            if (Kept(call.Key)) Ok(ReferenceEquals(first, second), "an unchanged kept answer came back as a new string");
            string raw = SysFacts.Raw(call.Key);
            Ok(raw == "\"" + expected + "\"", "Raw gave " + Shown(raw) + ", wanted the probe's answer in quotes");
        }
        context = "";

        // Names that are not exports, each with the error a caller sees.
        string[] bad = { "", "osdetail", "OsDetail", "osDetail ", " osDetail", "osDetail\0", "getScreenPixel2", "DllMain", "\u00f6sDetail" };
        row = 0;
        foreach (string name in bad) {
            context = "Raw(" + Shown(name) + "), row " + row++;
            try {
                SysFacts.Raw(name);
                Ok(false, "no exception");
            } catch (ArgumentException e) {
                Ok(e.GetType() == typeof(ArgumentException), "threw " + e.GetType().Name + ", not ArgumentException");
                Ok(e.ParamName == "exportName", "ParamName is " + Shown(e.ParamName));
                foreach (var call in Typed) Ok(e.Message.Contains(call.Key), "the message does not list " + call.Key + ": " + Shown(e.Message));
            }
        }
        context = "Raw(null)";
        try {
            SysFacts.Raw(null);
            Ok(false, "no exception");
        } catch (ArgumentNullException e) {
            Ok(e.ParamName == "exportName", "ParamName is " + Shown(e.ParamName));
        }
        context = "";
    }

    // Fresh process, THREADS threads released at once, each calling every
    // export typed and raw in an order of its own: each gets the probe's text.
    static void Race(Dictionary<string, string> probe, int threads)
    {
        var start = new ManualResetEvent(false);
        var results = new string[threads][];
        var workers = new Thread[threads];
        int ready = 0;
        for (int t = 0; t < threads; t++) {
            int id = t;
            workers[t] = new Thread(() => {
                var got = new string[Typed.Length * 2];
                Interlocked.Increment(ref ready);
                start.WaitOne();
                for (int i = 0; i < Typed.Length; i++) {
                    int k = (i + id) % Typed.Length;
                    got[2 * k] = Typed[k].Value();
                    got[2 * k + 1] = SysFacts.Raw(Typed[k].Key);
                }
                results[id] = got;
            });
            workers[t].Start();
        }
        while (Volatile.Read(ref ready) < threads) Thread.Sleep(1);
        start.Set();
        foreach (var w in workers) w.Join();
        for (int t = 0; t < threads; t++) {
            for (int k = 0; k < Typed.Length; k++) {
                context = "thread " + t + ", export " + Typed[k].Key + ", row " + k;
                string expected = probe[Typed[k].Key];
                Ok(results[t][2 * k] == expected, "got " + Shown(results[t][2 * k]) + ", the probe said " + Shown(expected));
                Ok(results[t][2 * k + 1] == "\"" + expected + "\"", "Raw gave " + Shown(results[t][2 * k + 1]));
            }
        }
        // Once the race is over, a kept answer is held: the same string again.
        for (int k = 0; k < Typed.Length; k++) {
            context = "after the race, export " + Typed[k].Key + ", row " + k;
            if (Kept(Typed[k].Key)) Ok(ReferenceEquals(Typed[k].Value(), Typed[k].Value()), "a kept answer came back as a new string");
        }
        context = "";
    }

    // Every call, typed or raw, and again after a failed one, throws the
    // documented exception, whose message names the file, the process's
    // bitness and the package folder of the right DLL.
    static void LoadFails<T>() where T : Exception
    {
        string folder = IntPtr.Size == 8 ? "runtimes/win-x64/native/" : "runtimes/win-x86/native/";
        string bits = (IntPtr.Size * 8) + "-bit process (IntPtr.Size " + IntPtr.Size;
        for (int round = 0; round < 2; round++) {
            int row = 0;
            foreach (var call in Typed) {
                foreach (bool raw in new[] { false, true }) {
                    context = (raw ? "Raw(" + call.Key + ")" : "export " + call.Key) + ", round " + round + ", row " + row++;
                    try {
                        string answer = raw ? SysFacts.Raw(call.Key) : call.Value();
                        Ok(false, "no exception, the answer " + Shown(answer));
                    } catch (Exception e) {
                        Ok(e is T, "threw " + e.GetType().FullName + " (" + e.Message + "), not " + typeof(T).Name);
                        Ok(e.Message.Contains("sysfacts.dll"), "the message does not name sysfacts.dll: " + Shown(e.Message));
                        Ok(e.Message.Contains(bits), "the message does not say \"" + bits + "\": " + Shown(e.Message));
                        Ok(e.Message.Contains(folder), "the message does not name " + folder + ": " + Shown(e.Message));
                        Ok(e.InnerException is T, "the loader's own exception is not the inner one: " + (e.InnerException == null ? "null" : e.InnerException.GetType().Name));
                        var image = e as BadImageFormatException;
                        if (image != null) {
                            Ok(image.FileName == "sysfacts.dll", "FileName is " + Shown(image.FileName));
                            Ok(image.HResult == unchecked((int)0x8007000B), "HResult is 0x" + image.HResult.ToString("X8"));
                        }
                        // The documented HResult: the runtime's code for the exception, not the loader's.
                        if (e is DllNotFoundException)
                            Ok(e.HResult == unchecked((int)0x80131524), "HResult is 0x" + e.HResult.ToString("X8") + ", not 0x80131524");
                        string loader = typeof(T) == typeof(DllNotFoundException) ? "0x8007007E" : "0x8007000B";
                        Ok(e.Message.Contains(loader), "the loader's message with " + loader + " is not in " + Shown(e.Message));
                    }
                }
            }
        }
        context = "";
    }

    [DllImport("sysfacts", CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Ansi)]
    static extern int fakeCalls(string export);
    [DllImport("sysfacts", CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Ansi)]
    static extern int fakeSet(string export, int mode);
    // fake_sysfacts.c's modes.
    const int AlwaysShort = 1, MaxLength = 2, PastArrays = 3, Churned = 4, Steady = 5, Huge = 6;

    // The fake sysfacts.dll of tests/fake_sysfacts.c.
    static void Fake()
    {
        context = "export getScreenPixel";
        string pixel = SysFacts.GetScreenPixel();
        Ok(pixel == new string('9', 148), "an answer that grew between the calls came out as " + Shown(pixel));
        Ok(fakeCalls("getScreenPixel") == 3, "the answer of 100 units, then 150, took " + fakeCalls("getScreenPixel") + " calls, not 3");
        SysFacts.GetScreenPixel();
        Ok(fakeCalls("getScreenPixel") == 4, "a second GetScreenPixel() took " + (fakeCalls("getScreenPixel") - 3) + " calls, not 1 (room for the last length)");

        context = "export getInstallSoft";
        string soft = SysFacts.GetInstallSoft();
        Ok(soft == new string('x', 4000), "the 4,002-unit answer came out as " + soft.Length + " units");
        string again = SysFacts.GetInstallSoft();
        Ok(fakeCalls("getInstallSoft") == 3, "two answers took " + fakeCalls("getInstallSoft") + " calls, not 3 (short, whole, whole)");
        Ok(ReferenceEquals(soft, again), "an unchanged answer came back as a new string");

        context = "export osCountry";
        string first = SysFacts.OsCountry(), second = SysFacts.OsCountry(), third = SysFacts.OsCountry();
        Ok(first == "" && second == "Freedonia" && third == "Freedonia",
            "an empty first country must not be kept: got " + Shown(first) + ", " + Shown(second) + ", " + Shown(third));
        Ok(fakeCalls("osCountry") == 2, "three calls asked the library " + fakeCalls("osCountry") + " times, not 2 (the empty one, then the kept one)");

        context = "export osDetail";
        Ok(SysFacts.Raw("osDetail") == "\"\"", "an empty value did not come out as the two quotes");
        Ok(SysFacts.OsDetail() == "", "an empty value did not come out as \"\"");

        string[] malformed = { "getScreenInch", "osLanguage" };
        foreach (string name in malformed) {
            context = "export " + name;
            try {
                string answer = name == "getScreenInch" ? SysFacts.GetScreenInch() : SysFacts.OsLanguage();
                Ok(false, "a malformed answer came through: " + Shown(answer));
            } catch (InvalidOperationException e) {
                Ok(e.Message.Contains(name), "the message does not name the export: " + Shown(e.Message));
            }
        }

        context = "export osTimezone";
        string folder = IntPtr.Size == 8 ? "runtimes/win-x64/native/" : "runtimes/win-x86/native/";
        try {
            Ok(false, "a DLL without osTimezone answered " + Shown(SysFacts.OsTimezone()));
        } catch (EntryPointNotFoundException e) {
            Ok(e.Message.Contains("osTimezone") && e.Message.Contains(folder), "the message does not name the export and " + folder + ": " + Shown(e.Message));
            Ok(e.InnerException is EntryPointNotFoundException, "the loader's own exception is not the inner one");
        }

        // The library keeps what it keeps: an answer it worked out again is
        // what the next call gives, typed or raw.
        context = "export getInstallSoft, churned";
        fakeSet("getInstallSoft", Churned);
        string churned = SysFacts.GetInstallSoft(), settled = SysFacts.GetInstallSoft(), raw = SysFacts.Raw("getInstallSoft");
        Ok(churned == "churned, " && settled == "churned, settled, ",
            "after an answer the library did not keep, the next call gave " + Shown(settled) + " (first " + Shown(churned) + ")");
        Ok(raw == "\"churned, settled, \"", "Raw gave " + Shown(raw));
        fakeSet("getScreenInch", Steady);
        context = "export getScreenInch, steady";
        string steady = SysFacts.GetScreenInch();
        Ok(steady == "steady" && ReferenceEquals(steady, SysFacts.GetScreenInch()), "an unchanged answer came back as " + Shown(steady) + " in a new string");
        Ok(fakeCalls("getScreenInch") == 2, "two calls asked the library " + fakeCalls("getScreenInch") + " times, not 2");

        // Lengths no buffer can meet: each a bounded number of calls, then
        // InvalidOperationException naming the export, typed or raw.
        var rows = new[] {
            new { Export = "osDetail", Mode = AlwaysShort, Says = "kept growing", Calls = 16 },
            new { Export = "getInstallSoft", Mode = AlwaysShort, Says = "kept growing", Calls = 16 },
            new { Export = "osDetail", Mode = MaxLength, Says = "2147483647", Calls = 1 },
            new { Export = "getScreenPixel", Mode = PastArrays, Says = "2147483639", Calls = 1 },
            // 2 GB, which a 32-bit process cannot have (OutOfMemoryException
            // inside); a 64-bit one could, so the row is the 32-bit one's.
            new { Export = "osLanguage", Mode = IntPtr.Size == 4 ? Huge : PastArrays, Says = IntPtr.Size == 4 ? "could be had" : "2147483639", Calls = 1 },
        };
        int row = 0;
        foreach (var r in rows) {
            foreach (bool viaRaw in new[] { false, true }) {
                context = (viaRaw ? "Raw(" + r.Export + ")" : "export " + r.Export) + ", mode " + r.Mode + ", row " + row++;
                fakeSet(r.Export, r.Mode);
                var clock = System.Diagnostics.Stopwatch.StartNew();
                try {
                    string answer = viaRaw ? SysFacts.Raw(r.Export) : Typed[Array.FindIndex(Typed, t => t.Key == r.Export)].Value();
                    Ok(false, "no exception, the answer of " + answer.Length + " units");
                } catch (Exception e) {
                    Ok(e.GetType() == typeof(InvalidOperationException), "threw " + e.GetType().FullName + " (" + e.Message + "), not InvalidOperationException");
                    Ok(e.Message.Contains(r.Export) && e.Message.Contains(r.Says), "the message does not name " + r.Export + " and say \"" + r.Says + "\": " + Shown(e.Message));
                }
                Ok(clock.Elapsed.TotalSeconds < 5, "gave up after " + clock.Elapsed.TotalSeconds + " s");
                Ok(fakeCalls(r.Export) == r.Calls, "the library was asked " + fakeCalls(r.Export) + " times, not " + r.Calls);
            }
        }
        context = "";
    }

    [DllImport("kernel32", CharSet = CharSet.Unicode, ExactSpelling = true)]
    static extern IntPtr GetModuleHandleW(string name);
    [DllImport("kernel32", CharSet = CharSet.Unicode, ExactSpelling = true)]
    static extern int GetModuleFileNameW(IntPtr module, StringBuilder path, int capacity);

    // A .NET Framework project's output for Any CPU: no sysfacts.dll beside
    // the program, one in each of x86\ and x64\. The answers are the probe's
    // and the DLL in use is the one of this process's folder.
    static void Layout(Dictionary<string, string> probe, string folder)
    {
        Answers(probe);
        context = "the module loaded";
        IntPtr module = GetModuleHandleW("sysfacts.dll");
        var path = new StringBuilder(1024);
        if (module != IntPtr.Zero) GetModuleFileNameW(module, path, path.Capacity);
        string wanted = Path.Combine(AppContext.BaseDirectory, folder, "sysfacts.dll");
        Ok(string.Equals(path.ToString(), wanted, StringComparison.OrdinalIgnoreCase), "sysfacts.dll in use is " + Shown(path.ToString()) + ", not " + Shown(wanted));
        context = "";
    }

    // The probe's --json: one object of export names and answers, strings
    // with JSON escapes.
    static Dictionary<string, string> ReadProbeJson(string path)
    {
        string json = File.ReadAllText(path, Encoding.UTF8);
        var answers = new Dictionary<string, string>();
        int at = json.IndexOf('{') + 1;
        while (true) {
            at = json.IndexOf('"', at);
            if (at < 0) break;
            string key = JsonString(json, ref at);
            at = json.IndexOf('"', json.IndexOf(':', at));
            answers[key] = JsonString(json, ref at);
        }
        return answers;
    }

    static string JsonString(string json, ref int at)
    {
        var text = new StringBuilder();
        for (at++; json[at] != '"'; at++) {
            if (json[at] != '\\') { text.Append(json[at]); continue; }
            char escape = json[++at];
            switch (escape) {
            case 'n': text.Append('\n'); break;
            case 'r': text.Append('\r'); break;
            case 't': text.Append('\t'); break;
            case 'b': text.Append('\b'); break;
            case 'f': text.Append('\f'); break;
            case 'u': text.Append((char)Convert.ToInt32(json.Substring(at + 1, 4), 16)); at += 4; break;
            default: text.Append(escape); break;
            }
        }
        at++;
        return text.ToString();
    }
}
