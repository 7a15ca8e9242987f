// The floor of the first-call row: a netstandard2.0 assembly, like
// Sysfacts.Net.dll, whose one method makes one P/Invoke into the empty DLL
// and returns the text without its quotes.
using System.Runtime.InteropServices;

namespace SysfactsFloor
{
    public static class Floor
    {
        [DllImport("sysfacts", CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode, ExactSpelling = true)]
        static extern int osDetail([Out] char[] buffer, int capacity);

        public static string OsDetail()
        {
            char[] buffer = new char[64];
            int length = osDetail(buffer, buffer.Length);
            return new string(buffer, 1, length - 2);
        }
    }
}
