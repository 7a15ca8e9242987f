// Prints the Windows product and version through the package's wrapper.
static class Program
{
    static void Main() { System.Console.WriteLine(Sysfacts.SysFacts.OsDetail()); }
}
