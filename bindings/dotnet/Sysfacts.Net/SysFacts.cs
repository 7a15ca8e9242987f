// The seven answers of sysfacts.dll for .NET programs: one call each, the
// buffer loop done here, and errors that name the file a process of this
// bitness needs. Only what the library keeps is held here: an answer it would
// work out again (an empty country, a survey taken while the installed
// programs kept changing) is asked for again.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

// sysfacts.dll is looked for where the program's own files are (the runtime's
// native search folders, then this assembly's folder) and in System32, never
// in the current directory or on the PATH, where any DLL of that name would do.
[assembly: DefaultDllImportSearchPaths(DllImportSearchPath.AssemblyDirectory | DllImportSearchPath.System32)]

namespace Sysfacts
{
    /// <summary>
    /// The facts <c>sysfacts.dll</c> gives about the machine: Windows product
    /// and version, UI language, country, time zone, watched programs, screen
    /// size in pixels and inches.
    /// </summary>
    /// <remarks>
    /// <para>Every method may be called from any thread, also at the same time.
    /// <c>sysfacts.dll</c> works out five answers once and keeps them for the
    /// life of the process (<see cref="OsDetail"/>, <see cref="OsLanguage"/>,
    /// <see cref="OsCountry"/>, <see cref="OsTimezone"/>,
    /// <see cref="GetInstallSoft"/>) and the two screen answers on every call.
    /// An answer it does not keep (a country not yet readable, a survey taken
    /// while the installed programs kept changing) it works out again on the
    /// next call, and so does this class: it holds the four short kept
    /// answers once they are not empty, and asks the library for the survey
    /// and the screen on every call. An answer that has not changed comes
    /// back as the same string (racing first callers may each get a copy).</para>
    /// <para>The first call loads <c>sysfacts.dll</c>, which must match the
    /// process's bitness. Projects that read the package's
    /// <c>runtimes/win-x86/native/</c>, <c>runtimes/win-x64/native/</c> and
    /// <c>runtimes/win-arm64/native/</c> folders (.NET Core, .NET 5+) get it
    /// beside the program; .NET Framework and packages.config projects get it
    /// from the package's build targets, beside the program for x86 and x64
    /// and in <c>x86\</c> and <c>x64\</c> (and <c>arm64\</c>) beside
    /// the program for Any CPU, from where the first call loads the DLL of
    /// the process's own processor by its full path. The DLL is looked for
    /// only in the program's folders and System32, never in the current
    /// directory or on the PATH.</para>
    /// <para>Exceptions (a failed call keeps nothing, so a later call tries
    /// again):</para>
    /// <list type="table">
    /// <item><term><see cref="DllNotFoundException"/></term><description>no
    /// <c>sysfacts.dll</c> was found; the message names the file, the
    /// process's bitness and the package folder that holds the right one.</description></item>
    /// <item><term><see cref="BadImageFormatException"/></term><description>the
    /// <c>sysfacts.dll</c> found is of another processor or no DLL; the same
    /// message.</description></item>
    /// <item><term><see cref="EntryPointNotFoundException"/></term><description>the
    /// DLL found lacks the export: another DLL, or an older one.</description></item>
    /// <item><term><see cref="InvalidOperationException"/></term><description>the
    /// DLL's answer is no text of the library: a negative length, a text
    /// without its enclosing quotes, a length for which no buffer can be
    /// had, or a text that outgrew its buffer on each of 16 calls.</description></item>
    /// <item><term><see cref="ArgumentNullException"/>,
    /// <see cref="ArgumentException"/></term><description><see cref="Raw"/>
    /// only: a null name, or one that is not an export.</description></item>
    /// </list>
    /// </remarks>
    public static partial class SysFacts
    {
#pragma warning disable 420
        /// <summary>The Windows product name and version, e.g.
        /// <c>Microsoft Windows 10 (10.0.19045)</c>.</summary>
        public static string OsDetail() { return keptOsDetail ?? Keep(ref keptOsDetail, Export.osDetail); }

        /// <summary>The system default UI language id in decimal, e.g.
        /// <c>1033</c>.</summary>
        public static string OsLanguage() { return keptOsLanguage ?? Keep(ref keptOsLanguage, Export.osLanguage); }

        /// <summary>The English name of the user's country, e.g.
        /// <c>United States</c>. Should the country not be readable, the
        /// answer is empty and the next call asks Windows again.</summary>
        public static string OsCountry() { return keptOsCountry ?? Keep(ref keptOsCountry, Export.osCountry); }

        /// <summary>The time zone's standard offset and standard name, e.g.
        /// <c>GMT-05:00(Eastern Standard Time)</c>.</summary>
        public static string OsTimezone() { return keptOsTimezone ?? Keep(ref keptOsTimezone, Export.osTimezone); }

        /// <summary>The watched programs installed, lowered, each followed by
        /// <c>", "</c>, e.g. <c>anytrans 8, syncios, itunes, </c>; empty when there
        /// is none. The first call surveys the registry, which may take a
        /// while.</summary>
        public static string GetInstallSoft() { return Answer(Export.getInstallSoft); }

        /// <summary>The primary screen's width and height in pixels, e.g.
        /// <c>1920*1080</c>; read on every call.</summary>
        public static string GetScreenPixel() { return Answer(Export.getScreenPixel); }

        /// <summary>The primary screen's diagonal in inches with one decimal,
        /// e.g. <c>15.5</c>; <c>0.0</c> when the display reports no size; read on
        /// every call.</summary>
        public static string GetScreenInch() { return Answer(Export.getScreenInch); }

        /// <summary>The answer of one export by its name, as the library gives
        /// it: with the enclosing quotes, e.g. <c>"1033"</c>.</summary>
        /// <param name="exportName">One of the seven export names, e.g.
        /// <c>osLanguage</c> (case-sensitive, as the DLL's names are).</param>
        /// <exception cref="ArgumentNullException"><paramref name="exportName"/> is null.</exception>
        /// <exception cref="ArgumentException"><paramref name="exportName"/> is not one of the seven.</exception>
        public static string Raw(string exportName)
        {
            if (exportName == null) throw new ArgumentNullException("exportName", "an export name is needed: one of " + AllNames());
            int export = Export.Find(exportName);
            if (export < 0)
                throw new ArgumentException("'" + exportName + "' is not an export of sysfacts.dll: the exports are " + AllNames(), "exportName");
            return Text(export, null, true, null, 0);
        }

        // Room for every answer but a long survey on the first try.
        const int InitialCapacity = 64;
        // Calls of one export for one answer: the capacity at least doubles
        // each time, so only an answer that never stops growing needs them all.
        const int MostCalls = 16;
        // The largest char[] the runtimes allocate.
        const int LargestArray = 0x7FFFFFC7;

        // The four short kept answers, null until the library gave one that it
        // keeps: it keeps each of them once it is not empty (an empty one is a
        // failure or a country not yet readable, which it tries again). The
        // survey is not among them: the library keeps its answer only when the
        // registry held still while it was taken, which its answer does not
        // tell. A plain volatile store publishes one: racing first callers
        // each store an equal text, and one of them stays (an interlocked
        // store would cost every process's first call a millisecond more, for
        // loading System.Threading).
        static volatile string keptOsDetail, keptOsLanguage, keptOsCountry, keptOsTimezone;

        // A kept answer's first call. A fresh process pays for it with the
        // compiling of every method it runs, so these are compiled without
        // optimization (each runs once, or on calls that wait for Windows
        // anyway), and the usual case has a short path of its own: one call
        // into a buffer of the usual size, and an answer that fits and is
        // quoted. Anything else goes on in Text, which alone costs more to
        // compile than this whole path.
        [MethodImpl(MethodImplOptions.NoInlining | MethodImplOptions.NoOptimization)]
        static string Keep(ref string slot, int export)
        {
            char[] buffer = new char[InitialCapacity];
            int length;
            try {
                length = Call(export, buffer, InitialCapacity);
            } catch (Exception) {
                // Text calls again, and makes the failure its message.
                buffer = null;
                length = 0;
            }
            string text = length < InitialCapacity && Quoted(buffer, length)
                ? new string(buffer, 1, length - 2) : Text(export, null, false, buffer, length);
            if (text.Length != 0 && Kept(export)) slot = text;
            return text;
        }

        // The last answer of each export asked for on every call, unquoted: an
        // answer that has not changed comes back as that string, without a new
        // one. Only an allocation saved: a racing caller may get its own copy.
        // In a class of its own, so that SysFacts has no static constructor
        // and the kept answers' reads need no check that it ran.
        static class Recent { internal static readonly string[] Answers = new string[Export.Names.Length]; }

        static string Answer(int export)
        {
            string last = Recent.Answers[export];
            string text = Text(export, last, false, null, 0);
            if ((object)text != (object)last) Recent.Answers[export] = text;
            return text;
        }

        // One answer by the size-then-call loop: a result not below the
        // capacity means the buffer was short (it then holds an empty text). An
        // answer may grow between two calls (a screen changed, a survey the
        // library did not keep found more), so the buffer grows with room to
        // spare, a bounded number of times. The last answer's length is the
        // likely one, so a long survey takes one call, not a short one first;
        // when its text is the answer, it is returned. Raw keeps the quotes.
        // A caller that made the first call already passes its buffer and
        // result; otherwise buffer is null.
        [MethodImpl(MethodImplOptions.NoOptimization)]
        static string Text(int export, string last, bool raw, char[] buffer, int length)
        {
            if (buffer == null) {
                buffer = new char[last == null || last.Length < InitialCapacity - 2 ? InitialCapacity : last.Length + 3];
                length = Called(export, buffer);
            }
            for (int call = 1; length < 0 || length >= buffer.Length; call++) {
                buffer = Larger(export, length, buffer.Length, call);
                length = Called(export, buffer);
            }
            if (raw) return new string(buffer, 0, length);
            if (!Quoted(buffer, length)) throw Unquoted(export);
            if (last != null && Holds(buffer, length, last)) return last;
            return new string(buffer, 1, length - 2);
        }

        // One call of the export, its failures as this class's exceptions. One
        // handler for every failure: its type checks run only when a call
        // fails, and a call that succeeds compiles none of them.
        [MethodImpl(MethodImplOptions.NoOptimization)]
        static int Called(int export, char[] buffer)
        {
            for (bool loaded = false; ; loaded = true) {
                try {
                    return Call(export, buffer, buffer.Length);
                } catch (Exception e) {
                    if (!loaded && LoadedBesideProgram(e)) continue;
                    Exception translated = Translated(e, export);
                    if (translated == null) throw;
                    throw translated;
                }
            }
        }

        // Whether the first length units are a text in its enclosing quotes.
        [MethodImpl(MethodImplOptions.NoOptimization)]
        static bool Quoted(char[] buffer, int length)
        {
            return length >= 2 && buffer[0] == '"' && buffer[length - 1] == '"';
        }

        static bool Holds(char[] buffer, int length, string text)
        {
            if (text.Length != length - 2) return false;
            for (int i = 0; i < text.Length; i++)
                if (text[i] != buffer[i + 1]) return false;
            return true;
        }

        static char[] Larger(int export, int length, int capacity, int calls)
        {
            string name = "sysfacts.dll's " + Export.Names[export];
            if (length < 0) throw new InvalidOperationException(name + " returned the length " + length.ToString() + ", which no text has");
            if (calls >= MostCalls)
                throw new InvalidOperationException(name + " gave a text longer than its buffer on each of " + calls.ToString()
                    + " calls, the last one of " + length.ToString() + " units for a buffer of " + capacity.ToString()
                    + ": its answer kept growing");
            if (length >= LargestArray)
                throw new InvalidOperationException(name + " returned the length " + length.ToString() + ", more than a .NET buffer can hold");
            int wanted = capacity <= LargestArray / 2 ? capacity * 2 : LargestArray;
            if (wanted < length + 1) wanted = length + 1;
            try {
                return new char[wanted];
            } catch (OutOfMemoryException e) {
                throw new InvalidOperationException(name + " returned the length " + length.ToString()
                    + ", for which no buffer of " + wanted.ToString() + " units could be had", e);
            }
        }

        static Exception Unquoted(int export)
        {
            return new InvalidOperationException("sysfacts.dll's " + Export.Names[export] + " gave a text without its enclosing quotes");
        }

        static Exception Translated(Exception e, int export)
        {
            if (e is DllNotFoundException)
                return new DllNotFoundException("sysfacts.dll was not found beside the program (" + AppContext.BaseDirectory
                    + "), in the runtime's folders for its native files or in System32. " + Needed() + Preloaded() + " The loader said: " + e.Message, e);
            if (e is BadImageFormatException)
                return new BadImageFormatException("the sysfacts.dll that was found cannot be loaded into this process: it is of the other bitness, or no Windows DLL. "
                    + Needed() + Preloaded() + " The loader said: " + e.Message, "sysfacts.dll", e);
            if (e is EntryPointNotFoundException)
                return new EntryPointNotFoundException("the sysfacts.dll that was loaded has no export " + Export.Names[export]
                    + ": it is not sysfacts.dll or older than this package. " + Needed(), e);
            return null;
        }

        // A .NET Framework or packages.config project gets the DLLs from the
        // package's build targets: for Any CPU in x86\, x64\ (and arm64\)
        // beside the program, since one output serves every bitness. When the
        // runtime finds no sysfacts.dll, the one of this process's processor is
        // loaded from there by its full path, and the call made again binds to
        // that module, already loaded under its name. The program's folder is
        // AppContext's: asking the assembly for its location would cost more.
        static bool LoadedBesideProgram(Exception e)
        {
            if (!(e is DllNotFoundException)) return false;
            string folder = ProgramFolder();
            if (folder == null) return false;
            foreach (string name in AnyCpuFolders())
                if (Kernel32.LoadLibraryW(folder + name + "\\sysfacts.dll") != IntPtr.Zero) return true;
            return false;
        }

        // The folders of an Any CPU output that may hold this process's DLL,
        // in the order tried. An ARM64 process has 8-byte pointers too: there
        // x64\ (which the targets copy beside arm64\) will not load.
        static string[] AnyCpuFolders()
        {
            return IntPtr.Size == 4 ? new[] { "x86" } : new[] { "x64", "arm64" };
        }

        static string ProgramFolder()
        {
            string folder = AppContext.BaseDirectory;
            if (!Rooted(folder)) return null;
            char last = folder[folder.Length - 1];
            return last == '\\' || last == '/' ? folder : folder + "\\";
        }

        // For a message: a DLL of the program's folders that exists but does
        // not load, with Windows' error.
        static string Preloaded()
        {
            string folder = ProgramFolder();
            if (folder == null) return "";
            foreach (string name in AnyCpuFolders()) {
                string path = folder + name + "\\sysfacts.dll";
                if (Kernel32.GetFileAttributesW(path) == -1 || Kernel32.LoadLibraryW(path) != IntPtr.Zero) continue;
                return " " + path + " was found but could not be loaded (error " + Marshal.GetLastWin32Error().ToString() + ").";
            }
            return "";
        }

        // A drive-letter or UNC path: nothing relative to the current directory.
        static bool Rooted(string path)
        {
            if (path == null || path.Length < 3) return false;
            if ((path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) return true;
            return path[1] == ':' && (path[2] == '\\' || path[2] == '/');
        }

        // Which process this is and which of the package's files it needs.
        static string Needed()
        {
            string folder = Runtimes.Folder(RuntimeInformation.ProcessArchitecture) ?? "win-arm";
            return "This is a " + (IntPtr.Size * 8).ToString() + "-bit process (IntPtr.Size " + IntPtr.Size.ToString() + ", "
                + folder + "), which needs the sysfacts.dll of the Sysfacts package's runtimes/" + folder + "/native/ folder"
                + " (for a .NET Framework project, " + folder.Substring(4) + "\\sysfacts.dll beside the program).";
        }

        static string AllNames() { return string.Join(", ", Export.Names); }
#pragma warning restore 420
    }

    // kernel32.dll is Windows' own: looked for in System32 alone, not first
    // beside the program as sysfacts.dll is.
    static class Kernel32
    {
        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true, SetLastError = true)]
        [DefaultDllImportSearchPaths(DllImportSearchPath.System32)]
        internal static extern IntPtr LoadLibraryW(string path);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        [DefaultDllImportSearchPaths(DllImportSearchPath.System32)]
        internal static extern int GetFileAttributesW(string path);
    }
}
