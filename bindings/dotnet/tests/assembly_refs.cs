// Prints the assemblies an assembly references, one full name a line; run
// on the host's Mono, which reads the metadata without loading them.
//   mono assembly-refs.exe ASSEMBLY.dll
using System;
using System.Reflection;

static class AssemblyRefs
{
    static void Main(string[] args)
    {
        foreach (AssemblyName name in Assembly.ReflectionOnlyLoadFrom(args[0]).GetReferencedAssemblies())
            Console.WriteLine(name.FullName);
    }
}
