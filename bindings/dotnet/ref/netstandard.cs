// A compile-time reference of the few .NET Standard 2.0 types and members
// that Sysfacts.Net uses, so that mcs writes a true netstandard2.0 assembly:
// every type reference in it names "netstandard, Version=2.0.0.0,
// PublicKeyToken=cc7b13ffcd2ddd51", which .NET Framework 4.6.1+, .NET Core
// 2.0+ and .NET 5+ each resolve to their own implementation. Compiled with
// -nostdlib and only the public key (delay-signed); never shipped or loaded.
// Each member must have the signature of the real one (the runtimes bind a
// member reference by name and signature); the bodies are never run.
#pragma warning disable 0169, 0649, 0626

namespace System
{
    public class Object
    {
        public Object() { }
        public virtual string ToString() { return null; }
        public virtual bool Equals(object obj) { return false; }
        public virtual int GetHashCode() { return 0; }
        ~Object() { }
    }
    public abstract class ValueType { }
    public abstract class Enum : ValueType { }
    public abstract class Array { public int Length { get { return 0; } } }
    public abstract class Delegate { }
    public abstract class MulticastDelegate : Delegate { }
    public struct Void { }
    public struct Boolean { }
    public struct Char { }
    public struct SByte { }
    public struct Byte { }
    public struct Int16 { }
    public struct UInt16 { }
    public struct Int32
    {
        public const int MaxValue = 2147483647;
        public override string ToString() { return null; }
    }
    public struct UInt32 { }
    public struct Int64 { }
    public struct UInt64 { }
    public struct Single { }
    public struct Double { }
    public struct Decimal { }
    public struct IntPtr
    {
        public static readonly IntPtr Zero;
        public static int Size { get { return 0; } }
        public static bool operator ==(IntPtr value1, IntPtr value2) { return false; }
        public static bool operator !=(IntPtr value1, IntPtr value2) { return false; }
        public override bool Equals(object obj) { return false; }
        public override int GetHashCode() { return 0; }
    }
    public struct UIntPtr { }
    public struct RuntimeTypeHandle { }
    public struct RuntimeFieldHandle { }
    public struct RuntimeMethodHandle { }
    public abstract class Type
    {
        public abstract System.Reflection.Assembly Assembly { get; }
        public static Type GetTypeFromHandle(RuntimeTypeHandle handle) { return null; }
    }
    public enum StringComparison { CurrentCulture = 0, CurrentCultureIgnoreCase = 1, InvariantCulture = 2, InvariantCultureIgnoreCase = 3, Ordinal = 4, OrdinalIgnoreCase = 5 }
    public sealed class AppDomain
    {
        public static AppDomain CurrentDomain { get { return null; } }
        public string BaseDirectory { get { return null; } }
    }
    public interface IDisposable { void Dispose(); }
    public sealed class String
    {
        public String(char[] value, int startIndex, int length) { }
        public int Length { get { return 0; } }
        [System.Runtime.CompilerServices.IndexerName("Chars")]
        public char this[int index] { get { return default(char); } }
        public string Substring(int startIndex) { return null; }
        public string Substring(int startIndex, int length) { return null; }
        public int LastIndexOf(char value) { return 0; }
        public static int Compare(string strA, int indexA, string strB, int indexB, int length, StringComparison comparisonType) { return 0; }
        public static string Concat(string str0, string str1) { return null; }
        public static string Concat(string str0, string str1, string str2) { return null; }
        public static string Concat(string str0, string str1, string str2, string str3) { return null; }
        public static string Concat(params string[] values) { return null; }
        public static string Join(string separator, params string[] value) { return null; }
        public static bool operator ==(string a, string b) { return false; }
        public static bool operator !=(string a, string b) { return false; }
        public override bool Equals(object obj) { return false; }
        public override int GetHashCode() { return 0; }
    }
    public static class AppContext { public static string BaseDirectory { get { return null; } } }

    public class Exception
    {
        public Exception() { }
        public Exception(string message) { }
        public Exception(string message, Exception innerException) { }
        public virtual string Message { get { return null; } }
        public Exception InnerException { get { return null; } }
    }
    public class SystemException : Exception
    {
        public SystemException() { }
        public SystemException(string message, Exception innerException) { }
    }
    public class ArgumentException : SystemException
    {
        public ArgumentException() { }
        public ArgumentException(string message, string paramName) { }
    }
    public class ArgumentNullException : ArgumentException
    {
        public ArgumentNullException(string paramName, string message) { }
    }
    public class InvalidOperationException : SystemException
    {
        public InvalidOperationException(string message) { }
        public InvalidOperationException(string message, Exception innerException) { }
    }
    public class OutOfMemoryException : SystemException
    {
        public OutOfMemoryException() { }
    }
    public class TypeLoadException : SystemException
    {
        public TypeLoadException() { }
        public TypeLoadException(string message, Exception inner) { }
    }
    public class DllNotFoundException : TypeLoadException
    {
        public DllNotFoundException(string message, Exception inner) { }
    }
    public class EntryPointNotFoundException : TypeLoadException
    {
        public EntryPointNotFoundException(string message, Exception inner) { }
    }
    public class BadImageFormatException : SystemException
    {
        public BadImageFormatException(string message, string fileName, Exception inner) { }
    }

    public abstract class Attribute { protected Attribute() { } }
    public enum AttributeTargets
    {
        Assembly = 1, Module = 2, Class = 4, Struct = 8, Enum = 16, Constructor = 32, Method = 64,
        Property = 128, Field = 256, Event = 512, Interface = 1024, Parameter = 2048, Delegate = 4096,
        ReturnValue = 8192, GenericParameter = 16384, All = 32767
    }
    [AttributeUsage(AttributeTargets.Class, Inherited = true)]
    public sealed class AttributeUsageAttribute : Attribute
    {
        public AttributeUsageAttribute(AttributeTargets validOn) { }
        public bool AllowMultiple { get { return false; } set { } }
        public bool Inherited { get { return false; } set { } }
    }
    [AttributeUsage(AttributeTargets.Parameter, Inherited = true, AllowMultiple = false)]
    public sealed class ParamArrayAttribute : Attribute { public ParamArrayAttribute() { } }
    [AttributeUsage(AttributeTargets.All, Inherited = true, AllowMultiple = false)]
    public sealed class CLSCompliantAttribute : Attribute { public CLSCompliantAttribute(bool isCompliant) { } }
}

namespace System.Collections
{
    public interface IEnumerator { bool MoveNext(); object Current { get; } void Reset(); }
    public interface IEnumerable { IEnumerator GetEnumerator(); }
}

namespace System.Threading
{
    public static class Interlocked
    {
        public static T CompareExchange<T>(ref T location1, T value, T comparand) where T : class { return null; }
    }
    public static class Volatile
    {
        public static T Read<T>(ref T location) where T : class { return null; }
        public static void Write<T>(ref T location, T value) where T : class { }
    }
}

namespace System.Reflection
{
    public abstract class Assembly
    {
        public virtual string Location { get { return null; } }
    }
    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct | AttributeTargets.Interface, Inherited = true)]
    public sealed class DefaultMemberAttribute : Attribute { public DefaultMemberAttribute(string memberName) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyProductAttribute : Attribute { public AssemblyProductAttribute(string product) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyTitleAttribute : Attribute { public AssemblyTitleAttribute(string title) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyDescriptionAttribute : Attribute { public AssemblyDescriptionAttribute(string description) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyCopyrightAttribute : Attribute { public AssemblyCopyrightAttribute(string copyright) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyVersionAttribute : Attribute { public AssemblyVersionAttribute(string version) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyFileVersionAttribute : Attribute { public AssemblyFileVersionAttribute(string version) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false)]
    public sealed class AssemblyInformationalVersionAttribute : Attribute { public AssemblyInformationalVersionAttribute(string informationalVersion) { } }
}

namespace System.Runtime.Versioning
{
    [AttributeUsage(AttributeTargets.Assembly, AllowMultiple = false, Inherited = false)]
    public sealed class TargetFrameworkAttribute : Attribute
    {
        public TargetFrameworkAttribute(string frameworkName) { }
        public string FrameworkDisplayName { get { return null; } set { } }
    }
}

namespace System.Runtime.CompilerServices
{
    public enum MethodImplOptions { Unmanaged = 4, NoInlining = 8, ForwardRef = 16, Synchronized = 32, NoOptimization = 64, PreserveSig = 128, AggressiveInlining = 256, InternalCall = 4096 }
    [AttributeUsage(AttributeTargets.Constructor | AttributeTargets.Method, Inherited = false)]
    public sealed class MethodImplAttribute : Attribute
    {
        public MethodImplAttribute(MethodImplOptions methodImplOptions) { }
    }
    [AttributeUsage(AttributeTargets.Property, Inherited = true)]
    public sealed class IndexerNameAttribute : Attribute { public IndexerNameAttribute(string indexerName) { } }
    public static class IsVolatile { }
    [AttributeUsage(AttributeTargets.Assembly | AttributeTargets.Module | AttributeTargets.Class | AttributeTargets.Method, Inherited = false)]
    public sealed class CompilationRelaxationsAttribute : Attribute { public CompilationRelaxationsAttribute(int relaxations) { } }
    [AttributeUsage(AttributeTargets.Assembly, Inherited = false, AllowMultiple = false)]
    public sealed class RuntimeCompatibilityAttribute : Attribute
    {
        public RuntimeCompatibilityAttribute() { }
        public bool WrapNonExceptionThrows { get { return false; } set { } }
    }
}

namespace System.Runtime.InteropServices
{
    public enum CallingConvention { Winapi = 1, Cdecl = 2, StdCall = 3, ThisCall = 4, FastCall = 5 }
    public enum CharSet { None = 1, Ansi = 2, Unicode = 3, Auto = 4 }
    public enum Architecture { X86 = 0, X64 = 1, Arm = 2, Arm64 = 3 }
    public enum DllImportSearchPath
    {
        LegacyBehavior = 0, AssemblyDirectory = 2, UseDllDirectoryForDependencies = 256,
        ApplicationDirectory = 512, UserDirectories = 1024, System32 = 2048, SafeDirectories = 4096
    }
    [AttributeUsage(AttributeTargets.Assembly | AttributeTargets.Method, AllowMultiple = false)]
    public sealed class DefaultDllImportSearchPathsAttribute : Attribute
    {
        public DefaultDllImportSearchPathsAttribute(DllImportSearchPath paths) { }
        public DllImportSearchPath Paths { get { return DllImportSearchPath.LegacyBehavior; } }
    }
    public static class RuntimeInformation
    {
        public static Architecture ProcessArchitecture { get { return Architecture.X86; } }
    }
    [AttributeUsage(AttributeTargets.Method, Inherited = false)]
    public sealed class DllImportAttribute : Attribute
    {
        public DllImportAttribute(string dllName) { }
        public CallingConvention CallingConvention;
        public CharSet CharSet;
        public string EntryPoint;
        public bool ExactSpelling;
        public bool PreserveSig;
        public bool SetLastError;
        public bool BestFitMapping;
        public bool ThrowOnUnmappableChar;
    }
    public static class Marshal
    {
        public static int GetLastWin32Error() { return 0; }
    }
    [AttributeUsage(AttributeTargets.Parameter, Inherited = false)]
    public sealed class InAttribute : Attribute { public InAttribute() { } }
    [AttributeUsage(AttributeTargets.Parameter, Inherited = false)]
    public sealed class OutAttribute : Attribute { public OutAttribute() { } }
}
