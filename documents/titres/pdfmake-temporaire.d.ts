// The library ships no types; the seam in rendu.ts describes the little it uses.
declare module 'pdfmake/build/pdfmake';
declare module 'pdfmake/build/vfs_fonts';
