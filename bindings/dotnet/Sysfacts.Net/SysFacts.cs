// The seven answers of sysfacts.dll for .NET programs: one call each, the
// buffer loop done here, the DLL's kept answers held once read, and errors
// that name the file a process of this bitness needs.
using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace Sysfacts
{
    /// <summary>
    /// The facts <c>sysfacts.dll</c> gives about the machine: Windows product
    /// and version, UI language, country, time zone, watched programs, screen
    /// size in pixels and inches.
    /// </summary>
    /// <remarks>
    /// <para>Every method may be called from any thread, also at the same time.
    /// The five answers the library keeps for the life of the process
    /// (<see cref="OsDetail"/>, <see cref="OsLanguage"/>, <see cref="OsCountry"/>,
    /// <see cref="OsTimezone"/>, <see cref="GetInstallSoft"/>) are read from it
    /// once and then returned from here; <see cref="GetScreenPixel"/> and
    /// <see cref="GetScreenInch"/> ask it on every call.</para>
    /// <para>The first call loads <c>sysfacts.dll</c>, which must match the
    /// process's bitness: the package carries one per architecture in
    /// <c>runtimes/win-x86/native/</c>, <c>runtimes/win-x64/native/</c> and
    /// <c>runtimes/win-arm64/native/</c>.
    /// When it is missing the call throws <see cref="DllNotFoundException"/>,
    /// when it is of the other bitness <see cref="BadImageFormatException"/>;
    /// either message names the file, the process's bitness and the package
    /// folder that holds the right one. A failed call keeps nothing, so a
    /// later call tries again.</para>
    /// </remarks>
    public static class SysFacts
    {
        // The kept answers, without their quotes; null until first read. They
        // are only ever set through Interlocked, which the volatile reads
        // pair with (CS0420 does not apply to it).
#pragma warning disable 420
        static volatile string osDetail, osLanguage, osCountry, osTimezone, installSoft;

        /// <summary>The Windows product name and version, e.g.
        /// <c>Microsoft Windows 10 (10.0.19045)</c>; kept for the process.</summary>
        public static string OsDetail() { return osDetail ?? Keep(ref osDetail, Export.osDetail); }

        /// <summary>The system default UI language id in decimal, e.g.
        /// <c>1033</c>; kept for the process.</summary>
        public static string OsLanguage() { return osLanguage ?? Keep(ref osLanguage, Export.osLanguage); }

        /// <summary>The English name of the user's country, e.g.
        /// <c>United States</c>; kept for the process. Should the country not be
        /// readable at first, the library answers an empty text and tries again
        /// on the next call, so an empty answer is not kept here.</summary>
        public static string OsCountry()
        {
            string country = osCountry;
            if (country != null) return country;
            country = Unquoted(Read(Export.osCountry), Export.osCountry);
            if (country.Length == 0) return country;
            return Interlocked.CompareExchange(ref osCountry, country, null) ?? country;
        }

        /// <summary>The time zone's standard offset and standard name, e.g.
        /// <c>GMT-05:00(Eastern Standard Time)</c>; kept for the process.</summary>
        public static string OsTimezone() { return osTimezone ?? Keep(ref osTimezone, Export.osTimezone); }

        /// <summary>The watched programs installed, lowered, each followed by
        /// <c>", "</c>, e.g. <c>anytrans 8, syncios, itunes, </c>; empty when there
        /// is none; kept for the process.</summary>
        public static string GetInstallSoft() { return installSoft ?? Keep(ref installSoft, Export.getInstallSoft); }

        /// <summary>The primary screen's width and height in pixels, e.g.
        /// <c>1920*1080</c>; read on every call.</summary>
        public static string GetScreenPixel() { return Unquoted(Read(Export.getScreenPixel), Export.getScreenPixel); }

        /// <summary>The primary screen's diagonal in inches with one decimal,
        /// e.g. <c>15.5</c>; <c>0.0</c> when the display reports no size; read on
        /// every call.</summary>
        public static string GetScreenInch() { return Unquoted(Read(Export.getScreenInch), Export.getScreenInch); }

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
            return Read(export);
        }

        static string Keep(ref string slot, int export)
        {
            string text = Unquoted(Read(export), export);
            // Racing first callers each read the same text from the library;
            // all of them return the one that was stored first.
            return Interlocked.CompareExchange(ref slot, text, null) ?? text;
        }

        // The size-then-call loop: a result not below the capacity means the
        // buffer was short (it then holds an empty text); the screen answers
        // may grow between two calls, so it goes round until the text fits.
        static string Read(int export)
        {
            char[] buffer = new char[64];
            for (;;) {
                int length = Call(export, buffer);
                if (length >= 0 && length < buffer.Length) return new string(buffer, 0, length);
                if (length < 0 || length == int.MaxValue)
                    throw new InvalidOperationException("sysfacts.dll's " + Export.Names[export] + " returned the length " + length.ToString());
                buffer = new char[length + 1];
            }
        }

        static string Unquoted(string text, int export)
        {
            if (text.Length < 2 || text[0] != '"' || text[text.Length - 1] != '"')
                throw new InvalidOperationException("sysfacts.dll's " + Export.Names[export] + " gave a text without its enclosing quotes");
            return text.Substring(1, text.Length - 2);
        }

        static int Call(int export, char[] buffer)
        {
            try {
                return Export.Call(export, buffer, buffer.Length);
            } catch (DllNotFoundException e) {
                throw new DllNotFoundException("sysfacts.dll was not found beside the program (" + AppContext.BaseDirectory
                    + ") or on the DLL search path. " + Needed() + " The loader said: " + e.Message, e);
            } catch (BadImageFormatException e) {
                throw new BadImageFormatException("the sysfacts.dll that was found cannot be loaded into this process: it is of the other bitness, or no Windows DLL. "
                    + Needed() + " The loader said: " + e.Message, "sysfacts.dll", e);
            } catch (EntryPointNotFoundException e) {
                throw new EntryPointNotFoundException("the sysfacts.dll that was loaded has no export " + Export.Names[export]
                    + ": it is not sysfacts.dll or older than this package. " + Needed(), e);
            }
        }

        // Which process this is and which of the package's files it needs.
        static string Needed()
        {
            string folder = Runtimes.Folder(RuntimeInformation.ProcessArchitecture) ?? "win-arm";
            return "This is a " + (IntPtr.Size * 8).ToString() + "-bit process (IntPtr.Size " + IntPtr.Size.ToString() + ", "
                + folder + "), which needs the sysfacts.dll of the Sysfacts package's runtimes/" + folder + "/native/ folder.";
        }

#pragma warning restore 420

        static string AllNames() { return string.Join(", ", Export.Names); }
    }
}
