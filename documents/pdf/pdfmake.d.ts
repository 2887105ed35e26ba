// The parts of the PDF engine's browser build this application uses.
declare module 'pdfmake/build/pdfmake' {
  interface FluxPdf {
    on(evenement: 'data', rappel: (morceau: Uint8Array) => void): void;
    on(evenement: 'end', rappel: () => void): void;
    on(evenement: 'error', rappel: (erreur: unknown) => void): void;
    end(): void;
  }
  interface DocumentPdf {
    getStream(options?: { progressCallback?: (part: number) => void }): FluxPdf;
  }
  const pdfMake: {
    createPdf(
      description: Record<string, unknown>,
      dispositions?: Record<string, unknown>,
      polices?: Record<string, Record<string, string>>,
      vfs?: Record<string, string>,
    ): DocumentPdf;
  };
  export default pdfMake;
}

declare module 'pdfmake/build/vfs_fonts' {
  const vfs: Record<string, string>;
  export default vfs;
}
