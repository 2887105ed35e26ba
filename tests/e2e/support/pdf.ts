/** PDFs read back with poppler's tools: the same reader as the documents' own tests. */
export { lirePdf, type PdfLu } from '../../../documents/fixtures/pdf.test-utils';
